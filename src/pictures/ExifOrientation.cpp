/*
 * Reads the orientation tag from an EXIF block and applies it to a bitmap. The parser walks only
 * the first image directory of the TIFF data, checks every read against its bounds and falls back
 * to 1. Orientations 2 to 4 mirror or flip rows in place, while 5 to 8 build a new bitmap with the
 * sides swapped.
 */
#include "pictures/ExifOrientation.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace imagesaver {

namespace {

struct TiffReader {
    std::span<const std::uint8_t> tiff;
    bool bigEndian = false;

    bool Has(std::size_t offset, std::size_t size) const {
        // Written as a subtraction so that a huge offset cannot wrap the sum around.
        return offset <= tiff.size() && size <= tiff.size() - offset;
    }
    std::uint16_t U16(std::size_t at) const {
        return bigEndian ? static_cast<std::uint16_t>(tiff[at] << 8 | tiff[at + 1])
                         : static_cast<std::uint16_t>(tiff[at + 1] << 8 | tiff[at]);
    }
    std::uint32_t U32(std::size_t at) const {
        // The two 16-bit halves are read in file order; in big-endian data the higher half comes
        // first.
        const std::uint32_t a = U16(at), b = U16(at + 2);
        return bigEndian ? (a << 16 | b) : (b << 16 | a);
    }
};

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kTypeShort = 3;

} // namespace

int ExifOrientationFromApp1(std::span<const std::uint8_t> payload) {
    static constexpr std::uint8_t kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
    // At least the six-byte Exif header plus the eight-byte TIFF header, so the reads of bytes 0
    // to 7 below are in range.
    if (payload.size() < 6 + 8 || std::memcmp(payload.data(), kExif, 6) != 0) return 1;
    TiffReader r{payload.subspan(6)};
    if (r.tiff[0] == 'M' && r.tiff[1] == 'M')
        r.bigEndian = true;
    else if (!(r.tiff[0] == 'I' && r.tiff[1] == 'I'))
        return 1;
    if (r.U16(2) != 42) return 1;
    const std::size_t ifd = r.U32(4);
    if (!r.Has(ifd, 2)) return 1;
    const std::size_t count = r.U16(ifd);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = ifd + 2 + 12 * i;
        if (!r.Has(entry, 12)) return 1;
        if (r.U16(entry) != kOrientationTag) continue;
        // The tag must be a SHORT with at least one value. That value sits in the first two bytes
        // of the entry's four-byte value field.
        if (r.U16(entry + 2) != kTypeShort || r.U32(entry + 4) < 1) return 1;
        const int value = r.U16(entry + 8);
        return value >= 1 && value <= 8 ? value : 1;
    }
    // Only the first orientation entry counts; a directory without one gives 1.
    return 1;
}

void ApplyExifOrientation(Bitmap& picture, int orientation) {
    if (orientation < 2 || orientation > 8 || picture.Empty()) return;
    const int w = picture.Width(), h = picture.Height();
    if (orientation == 2 || orientation == 3 || orientation == 4) {
        // Orientation 2 reverses each row, 4 swaps rows top for bottom, and 3 does both, which
        // makes a half turn.
        if (orientation != 4)
            for (int y = 0; y < h; ++y) std::reverse(picture.Row(y), picture.Row(y) + w);
        if (orientation != 2)
            for (int y = 0; y < h / 2; ++y)
                std::swap_ranges(picture.Row(y), picture.Row(y) + w, picture.Row(h - 1 - y));
        return;
    }
    // Quarter turns: the output is h × w; out(x, y) = in(sx, sy) with
    //   5: (y, x)   6: (y, h−1−x)   7: (w−1−y, h−1−x)   8: (w−1−y, x)
    // done in tiles so that both bitmaps are walked within the cache.
    Bitmap out(h, w);
    const bool flipX = orientation == 7 || orientation == 8; // sx counts down from w − 1
    const bool flipY = orientation == 6 || orientation == 7; // sy counts down from h − 1
    constexpr int kTile = 64;
    // out is h wide and w tall, so y runs over w and x over h. For orientation 6 with w 4 and h 3,
    // out(0, 0) takes in(0, 2), the stored bottom-left corner.
    for (int ty = 0; ty < w; ty += kTile) {
        const int yEnd = std::min(w, ty + kTile);
        for (int tx = 0; tx < h; tx += kTile) {
            const int xEnd = std::min(h, tx + kTile);
            for (int y = ty; y < yEnd; ++y) {
                Pixel* dst = out.Row(y);
                const int sx = flipX ? w - 1 - y : y;
                for (int x = tx; x < xEnd; ++x) {
                    const int sy = flipY ? h - 1 - x : x;
                    dst[x] = picture.Row(sy)[sx];
                }
            }
        }
    }
    picture = std::move(out);
}

} // namespace imagesaver
