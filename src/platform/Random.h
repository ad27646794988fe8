#pragma once

// The process-wide pseudo-random generator. Its sequence is observable: picture order, effect
// choice, random positions and the flicker of the random region styles all follow from the seed,
// and tests and the tool's --seed options rely on it. It is shared and unguarded; every draw
// happens on the UI thread.

#include <cstdint>

namespace imagesaver {

// Seed := milliseconds since midnight UTC of the system clock.
void Randomize();
// Seed := seed × 134775813 + 1 (mod 2^32); the result is the high 32 bits of seed × n, in
// 0 .. n − 1 for n ≥ 1 and 0 for n ≤ 0.
int Random(int n);

std::uint32_t RandSeed();
void SetRandSeed(std::uint32_t seed);

} // namespace imagesaver
