/*
 * Sizes and fills Bitmap storage: the constructor and Resize both build through Reset, which
 * checks the size and then refills the store; Resize copies the overlapping top-left block into a
 * fresh bitmap and moves it in.
 */
#include "platform/Bitmap.h"

#include <algorithm>
#include <stdexcept>

#include "platform/Limits.h"

namespace imagesaver {

namespace {
void CheckSize(int width, int height) {
    if (width < 0 || height < 0) throw std::invalid_argument("negative bitmap size");
    // Multiplied in 64 bits so a size like 65536 × 65536 cannot overflow int before the limit
    // check.
    if (static_cast<std::int64_t>(width) * height > kMaxBitmapPixels)
        throw std::length_error("bitmap larger than the pixel limit");
}
} // namespace

Bitmap::Bitmap(int width, int height, Pixel fill) {
    Reset(width, height, fill);
}

void Bitmap::Reset(int width, int height, Pixel fill) {
    CheckSize(width, height);
    // So a 5×0 request is stored as 0×0.
    if (width == 0 || height == 0) width = height = 0;
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<std::size_t>(width) * height, fill);
}

void Bitmap::Resize(int width, int height, Pixel fill) {
    if (width == width_ && height == height_) return;
    Bitmap resized(width, height, fill);
    const int w = std::min(width_, resized.width_);
    const int h = std::min(height_, resized.height_);
    for (int y = 0; y < h; ++y) std::copy_n(Row(y), w, resized.Row(y));
    *this = std::move(resized);
}

void Bitmap::Fill(Pixel p) {
    std::fill(pixels_.begin(), pixels_.end(), p);
}

} // namespace imagesaver
