/*
 * A linear congruential generator whose whole state is one file-scope seed shared by every caller:
 * Randomize and SetRandSeed set it, each Random call advances it, and RandSeed reads it.
 */
#include "platform/Random.h"

#include <chrono>

namespace imagesaver {

namespace {
std::uint32_t seed = 0;
}

void Randomize() {
    using namespace std::chrono;
    const auto now = system_clock::now().time_since_epoch();
    const auto ms = duration_cast<milliseconds>(now).count() % (24LL * 60 * 60 * 1000);
    seed = static_cast<std::uint32_t>(ms);
}

int Random(int n) {
    seed = seed * 134775813u + 1u;
    if (n <= 0) return 0;
    // The high bits pick the result: a seed of 2^31 with n = 10 gives 5.
    return static_cast<int>((static_cast<std::uint64_t>(seed) * static_cast<std::uint32_t>(n)) >>
                            32);
}

std::uint32_t RandSeed() {
    return seed;
}
void SetRandSeed(std::uint32_t s) {
    seed = s;
}

} // namespace imagesaver
