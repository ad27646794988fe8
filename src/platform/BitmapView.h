#pragma once

// A window onto 32-bit pixels that someone else owns: a Bitmap, a part of one, or a window
// system's image of the screen, whose rows may lie further apart than its width. Copies and
// blends write through a view, so a frame can be composed straight into the image a window
// shows instead of into a bitmap that is then copied there. A view is as valid as the pixels
// it looks at.

#include <cstddef>

#include "platform/Bitmap.h"
#include "platform/Rect.h"

namespace imagesaver {

class BitmapView {
public:
    BitmapView() = default;
    // Not explicit: every copy that writes a Bitmap can write through a view of it.
    BitmapView(Bitmap& b) // NOLINT(google-explicit-constructor)
        : data_(b.Data()), width_(b.Width()), height_(b.Height()), stride_(b.Stride()) {}
    // stride: pixels from one row's start to the next's, at least width.
    BitmapView(Pixel* data, int width, int height, std::ptrdiff_t stride)
        : data_(data), width_(width), height_(height), stride_(stride) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ <= 0 || height_ <= 0; }
    TRect Bounds() const { return {0, 0, width_, height_}; }
    std::ptrdiff_t Stride() const { return stride_; }
    Pixel* Data() const { return data_; }
    Pixel* Row(int y) const { return data_ + y * stride_; }

    // The part r (inside Bounds()) with its top-left corner as the new origin.
    BitmapView Part(const TRect& r) const {
        return {Row(r.Top) + r.Left, RectWidth(r), RectHeight(r), stride_};
    }

private:
    Pixel* data_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::ptrdiff_t stride_ = 0;
};

} // namespace imagesaver
