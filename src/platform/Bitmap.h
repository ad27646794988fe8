#pragma once

// The one picture type of the engine: 32 bits a pixel, 0xffRRGGBB in native byte order (pixman
// x8r8g8b8, Qt Format_RGB32), so the engine, pixman and Qt share a buffer without conversion.
// Colour depth is 24 bits: every per-channel rule works on the three colour bytes and the top
// byte of every pixel is 0xff. Rows are contiguous, Stride() pixels apart (Stride() == Width()).

#include <cstdint>
#include <vector>

#include "platform/PixelStore.h"
#include "platform/Rect.h"

namespace imagesaver {

using Pixel = std::uint32_t;

inline constexpr Pixel kOpaque = 0xff000000u;

// Settings colours are 0x00BBGGRR (red in the low byte); convert once, at the boundary.
inline constexpr Pixel ColorToPixel(std::uint32_t bgr) {
    return kOpaque | ((bgr & 0xffu) << 16) | (bgr & 0xff00u) | ((bgr >> 16) & 0xffu);
}
inline constexpr std::uint32_t PixelToColor(Pixel p) {
    return ((p >> 16) & 0xffu) | (p & 0xff00u) | ((p & 0xffu) << 16);
}

class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height, Pixel fill = kOpaque);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ <= 0 || height_ <= 0; }
    TRect Bounds() const { return {0, 0, width_, height_}; }
    int Stride() const { return width_; } // in pixels

    Pixel* Data() { return pixels_.data(); }
    const Pixel* Data() const { return pixels_.data(); }
    Pixel* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
    const Pixel* Row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
    Pixel& At(int x, int y) { return Row(y)[x]; }
    Pixel At(int x, int y) const { return Row(y)[x]; }

    // New size with every pixel set to fill.
    void Reset(int width, int height, Pixel fill = kOpaque);
    // New size keeping the content where old and new overlap (both anchored at the top-left
    // corner); the area the change adds is set to fill.
    void Resize(int width, int height, Pixel fill);
    void Fill(Pixel p);
    void Clear() { Reset(0, 0); }

    friend bool operator==(const Bitmap& a, const Bitmap& b) {
        return a.width_ == b.width_ && a.height_ == b.height_ && a.pixels_ == b.pixels_;
    }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Pixel, PixelAllocator<Pixel>> pixels_;
};

} // namespace imagesaver
