/*
 * Restores scrambled picture files, whose bytes are stored bitwise complemented, to plain
 * temporary copies. TempPlainPicture writes the copy when it is built, records success in ready_,
 * and deletes the copy when it is destroyed, whether or not the writing succeeded.
 */
#include "runtime/ScrambledPicture.h"

#include "platform/Limits.h"
#include "platform/TextUtilities.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace imagesaver {

namespace {

void Complement(char* bytes, std::size_t n) {
    auto* p = reinterpret_cast<unsigned char*>(bytes);
    // Complementing twice restores the bytes, so one routine serves both directions.
    for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<unsigned char>(~p[i]);
}

} // namespace

bool UnscrambleFile(const std::string& source, const std::string& target) {
    std::ifstream in(NativePath(source), std::ios::binary);
    if (!in) return false;
    std::ofstream out(NativePath(target), std::ios::binary | std::ios::trunc);
    if (!out) return false;
    // Streamed in blocks: a large photo never sits in memory twice.
    std::vector<char> block(1 << 16);
    std::int64_t total = 0;
    bool ok = true;
    while (ok && in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got == 0) break;
        total += static_cast<std::int64_t>(got);
        // Once the size limit is passed, the block is not written and the loop ends.
        if (total > kMaxPictureFileBytes) ok = false;
        Complement(block.data(), got);
        if (ok && !out.write(block.data(), static_cast<std::streamsize>(got))) ok = false;
    }
    if (in.bad()) ok = false;
    out.close();
    if (!out) ok = false;
    // A failed or oversized copy is removed, so no partial file remains; errors from the removal
    // are ignored.
    if (!ok) {
        std::error_code ec;
        std::filesystem::remove(NativePath(target), ec);
    }
    return ok;
}

std::string TempPictureName(std::string_view tempBase, std::string_view picturePath) {
    // The extension comes from the scrambled file's name: base "tmp" with "a\b.jpg" gives
    // "tmp.jpg".
    return std::string(tempBase) + FileExtension(picturePath);
}

TempPlainPicture::TempPlainPicture(std::string_view tempBase, const std::string& scrambledPath)
    : path_(TempPictureName(tempBase, scrambledPath)) {
    // The path is set before the copy is tried, so the destructor always knows what to remove.
    ready_ = UnscrambleFile(scrambledPath, path_);
}

TempPlainPicture::~TempPlainPicture() {
    std::error_code ec; // a copy that cannot be removed is left; the show goes on
    std::filesystem::remove(NativePath(path_), ec);
}

} // namespace imagesaver
