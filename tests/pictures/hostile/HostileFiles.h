#pragma once

// Hostile picture files, made on the spot: the large ones cost little disk (flat content, or
// sparse padding) but would cost a decoder seconds or gigabytes if it trusted them.

#include <cstdint>
#include <string>
#include <vector>

namespace imagesaver::test {

using Bytes = std::vector<std::uint8_t>;

struct LargeJpeg {
    int Width = 0, Height = 0;
    bool Progressive = false;
    bool Cmyk = false;
    int Orientation = 0; // 0: no EXIF block
};
// A flat grey (or flat CMYK) JPEG, encoded row by row.
Bytes MakeLargeJpeg(const LargeJpeg& layout);

// The last scan of a JPEG repeated: each copy is one more full pass over its blocks.
Bytes RepeatLastScan(const Bytes& jpeg, int copies);
// The first half of a file; with an end-of-image marker appended when eoi is set.
Bytes Truncated(const Bytes& file, bool eoi);
// A small JPEG whose frame header claims width × height.
Bytes JpegClaiming(int width, int height);

// A 1-bit PNG of width × height, all one colour (a few kilobytes for 100 megapixels).
Bytes MakeMonoPng(int width, int height);
// A 24-bit BMP header claiming width × height, with a few bytes of pixels.
Bytes BmpClaiming(int width, int height);
// A GIF whose first image is width × height of one colour (LZW makes it small).
Bytes MakeFlatGif(int width, int height);
// A GIF whose logical screen claims width × height around a 1 × 1 image.
Bytes GifScreenClaiming(int width, int height);

} // namespace imagesaver::test
