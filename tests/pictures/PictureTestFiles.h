#pragma once

// Small picture files made by the tests themselves: JPEGs (optionally with an EXIF orientation
// block) and GIFs, in memory or in a private temporary folder.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Bitmap.h"

namespace imagesaver::test {

using Bytes = std::vector<std::uint8_t>;

// A JPEG of the picture at the given quality; orientation 0 writes no EXIF block.
Bytes MakeJpeg(const Bitmap& picture, int quality = 95, int orientation = 0,
               bool progressive = false);
// A CMYK JPEG with an Adobe marker, the channels stored inverted as Adobe applications do;
// cmyk holds width × height × 4 bytes of plain (not inverted) C, M, Y, K.
Bytes MakeCmykJpeg(int width, int height, const std::vector<std::uint8_t>& cmyk);
// An APP1 payload ("Exif\0\0" + TIFF) holding only the orientation tag.
Bytes ExifBlock(int orientation, bool bigEndian = false);

struct GifLayout {
    int ScreenWidth = 4, ScreenHeight = 4;
    int Left = 0, Top = 0, Width = 4, Height = 4;
    bool Interlace = false;
    bool GlobalMap = true; // a global colour map of Colors
    bool LocalMap = false; // a local colour map of Colors
    int Transparent = -1;  // graphics control extension with this index
    std::vector<std::uint32_t> Colors = {0xff0000, 0x00ff00, 0x0000ff, 0xffffff}; // 0xRRGGBB
    std::vector<std::uint8_t> Indices; // Width × Height; default: (x + y) % 4
};
Bytes MakeGif(const GifLayout& layout);

// Four quadrants: red top-left, green top-right, blue bottom-left, white bottom-right.
Bitmap Quadrants(int width, int height);

// A private folder removed with the object.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string Write(const std::string& name, const Bytes& bytes) const;
    std::string Path(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Channels within tolerance (lossy JPEG).
bool Near(Pixel a, Pixel b, int tolerance = 24);

} // namespace imagesaver::test
