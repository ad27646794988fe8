#pragma once

// JPEG through libjpeg-turbo, decoded straight into the bitmap layout. Sizes and the memory the
// decode needs are checked before anything large is allocated; a file whose data ends before
// its picture does fails (a half-grey photo on a screen saver looks broken; the slideshow skips
// a failed picture instead). When the picture will be shrunk to fit, it is decoded at the
// smallest DCT scale M/8 that still covers the fitted size and resampled as the rows come; when
// it will be cropped, only the visible part is kept. Turned photos (EXIF orientation) are
// turned as the rows come, so no second full-size copy is made.

#include "pictures/PictureInput.h"
#include "pictures/PictureLoader.h"

#include <string>

namespace imagesaver {

DecodedPicture DecodeJpeg(PictureInput& input, const std::string& extension,
                          const PictureLoadOptions& options);

// The numerator M of the scale M/8 at which a stored width × height picture still covers
// needWidth × needHeight (libjpeg rounds scaled sizes up).
int JpegScaleFor(int width, int height, int needWidth, int needHeight);

} // namespace imagesaver
