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
// What loading one picture may allocate: the decoder's own buffers (a progressive JPEG keeps
// every coefficient of the picture), the bitmap it produces and any copy made to turn or convert
// it. A load that would need more is refused before it allocates; with the program's own few
// tens of megabytes a load stays under 512 MB.
inline constexpr std::int64_t kMaxPictureLoadBytes = 448 * 1024 * 1024;
// Scrambled pictures are unscrambled in memory whole, so they are held to a smaller file size.
inline constexpr std::int64_t kMaxScrambledPictureFileBytes = 64 * 1024 * 1024;
// A progressive JPEG may hold at most this many scans, and its scans together may code at most
// kJpegScanWorkFactor times the picture's blocks: real files code each block about 5 times
// (libjpeg's own progression codes the luminance 6 times and each chroma plane 4 times; other
// encoders' scripts differ, hence the headroom), while a hostile one repeating its last scan
// hundreds of times would keep the decoder busy for a minute. A refused file thus costs a few
// times the time of an honest one of its size, not a hundred.
inline constexpr int kMaxJpegScans = 500;
inline constexpr int kJpegScanWorkFactor = 12;
// Caption fonts are at most this many pixels high.
inline constexpr int kMaxCaptionPixels = 4'096;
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
