#pragma once

// Small synthetic pictures whose every pixel tells where it came from, so a frame can be checked
// pixel by pixel: the outgoing picture carries its (x, y), the incoming one the same with bit 23
// set. Coordinates up to 2047 × 4095 stay distinct.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "platform/Bitmap.h"

namespace imagesaver::test {

inline Pixel OldPixel(int x, int y) {
    return kOpaque | (static_cast<Pixel>(y & 0xfff) << 11) | static_cast<Pixel>(x & 0x7ff);
}
inline Pixel NewPixel(int x, int y) {
    return OldPixel(x, y) | 0x800000u;
}

inline Bitmap MakePicture(int w, int h, Pixel (*f)(int, int)) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.At(x, y) = f(x, y);
    return b;
}
inline Bitmap OldPicture(int w, int h) {
    return MakePicture(w, h, OldPixel);
}
inline Bitmap NewPicture(int w, int h) {
    return MakePicture(w, h, NewPixel);
}

// Frame where the pixels for which shows(x, y) holds come from the incoming picture, the rest
// from the outgoing one: the expected result of every region effect.
inline Bitmap Revealed(int w, int h, const std::function<bool(int, int)>& shows) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.At(x, y) = shows(x, y) ? NewPixel(x, y) : OldPixel(x, y);
    return b;
}

// The first pixel where two frames differ, for readable failures.
inline std::string FirstDifference(const Bitmap& a, const Bitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return "sizes differ";
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.At(x, y) != b.At(x, y)) {
                char text[96];
                std::snprintf(text, sizeof text, "(%d, %d): %08x, expected %08x", x, y, a.At(x, y),
                              b.At(x, y));
                return text;
            }
    return "";
}

} // namespace imagesaver::test
