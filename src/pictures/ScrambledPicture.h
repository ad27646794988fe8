#pragma once

// Scrambled picture files ("ImageEncrypt"): every byte is stored complemented. The complement is
// its own inverse, so one routine both scrambles and unscrambles.
//
// A scrambled picture is unscrambled into memory and decoded from there; no plain copy is ever
// written. (Writing one beside the saver let a link planted under the copy's name redirect the
// picture's bytes into any file the user can write, failed in a read-only folder, and destroyed
// a picture that really had the copy's name.)

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace imagesaver {

// Inverts every bit of bytes.
void ComplementBytes(std::span<std::uint8_t> bytes);

// The plain bytes of the scrambled picture file path. Only a regular file of at most
// kMaxScrambledPictureFileBytes is read, opened without blocking (a FIFO or a device named like
// a picture is refused at once). False, with bytes empty, when it cannot be had.
bool ReadScrambledPicture(const std::string& path, std::vector<std::uint8_t>& bytes);

// Writes target as source with every bit inverted (making the stored form of a picture, or the
// plain one back). Source is read as ReadScrambledPicture reads it; target is written as a new
// file, never through a link. False when source cannot be read or target cannot be written
// completely; a partly written target is removed.
bool UnscrambleFile(const std::string& source, const std::string& target);

} // namespace imagesaver
