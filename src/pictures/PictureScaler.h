#pragma once

// Good-quality resampling for fitting pictures to the screen: each axis is averaged over the
// area a destination pixel covers when it shrinks, and interpolated linearly between pixel
// centres when it grows. Separable and fixed point; rows are scaled across as they arrive and
// blended down as soon as the rows under a destination row are in, so a decoder can stream into
// it and no full-size intermediate is ever held (on a large photo, touching fresh memory costs
// as much as the arithmetic).

#include <memory>

#include "platform/Bitmap.h"

namespace imagesaver {

// Scales a srcWidth × srcHeight picture, pushed row by row from the top, into dst (already of
// the destination size). Rows past srcHeight are ignored; dst is complete after the last row.
class RowScaler {
public:
    RowScaler(int srcWidth, int srcHeight, Bitmap& dst);
    ~RowScaler();
    RowScaler(const RowScaler&) = delete;
    RowScaler& operator=(const RowScaler&) = delete;

    void PushRow(const Pixel* row); // srcWidth pixels

private:
    struct Plan;
    int srcWidth_, srcHeight_;
    Bitmap& dst_;
    std::unique_ptr<Plan> plan_;
    int pushed_ = 0;
    int emitted_ = 0;
};

// src resampled to width × height (both ≥ 1). Works on all four bytes of each pixel, so an
// opaque picture stays opaque.
Bitmap ScalePicture(const Bitmap& src, int width, int height);

} // namespace imagesaver
