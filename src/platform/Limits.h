#pragma once

// Limits on untrusted input, in one place.

#include <cstdint>

namespace imagesaver {

// The largest bitmap the program allocates: 100 megapixels (400 MB at 32 bits a pixel).
inline constexpr std::int64_t kMaxBitmapPixels = 100'000'000;
// The longest side of a bitmap.
inline constexpr int kMaxBitmapSide = 65'535;
// Picture files larger than this are refused unread.
inline constexpr std::int64_t kMaxPictureFileBytes = 512 * 1024 * 1024;
// A profile-file value is cut to this many characters.
inline constexpr int kMaxProfileValue = 2'047;
// Settings files larger than this are read as far as this size.
inline constexpr std::int64_t kMaxSettingsFileBytes = 64 * 1024 * 1024;

// The sides of a tile of the tool's contact sheet (imagesaver-tool gallery --tile).
inline constexpr int kMinGalleryTileSide = 16;
inline constexpr int kMaxGalleryTileSide = 1'024;

// Shapes scan-converted into regions are cut to [-kMaxRegionCoord, kMaxRegionCoord] on both axes:
// beyond three times the longest bitmap side (the farthest the shaped styles reach), so huge
// coordinates neither overflow nor cost more than about half a million rows.
inline constexpr int kMaxRegionCoord = 1 << 18;
static_assert(kMaxRegionCoord > 3 * kMaxBitmapSide);

} // namespace imagesaver
