#pragma once

// Good-quality resampling for fitting pictures to the screen: each axis is averaged over the
// area a destination pixel covers when it shrinks, and interpolated linearly between pixel
// centres when it grows. Separable, fixed point, vertical pass first so that the pass over whole
// rows vectorizes.

#include "platform/Bitmap.h"

namespace imagesaver {

// src resampled to width × height (both ≥ 1). Works on all four bytes of each pixel, so an
// opaque picture stays opaque.
Bitmap ScalePicture(const Bitmap& src, int width, int height);

} // namespace imagesaver
