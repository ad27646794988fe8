#pragma once

// JPEG through libjpeg-turbo, decoded straight into the bitmap layout. Sizes are checked before
// anything is allocated, a file that ends before its picture does fails (a half-grey photo on a
// screen saver looks broken; the slideshow skips a failed picture instead), and when the
// picture will be shrunk to fit, it is decoded at the smallest DCT scale M/8 that still covers
// the fitted size.

#include <cstdint>
#include <span>
#include <string>

#include "pictures/PictureLoader.h"

namespace imagesaver {

DecodedPicture DecodeJpeg(std::span<const std::uint8_t> data, const std::string& extension,
                          const PictureLoadOptions& options);

// The same, reading the file in small chunks instead of from a copy in memory.
DecodedPicture DecodeJpegFile(const std::string& fileName, const std::string& extension,
                              const PictureLoadOptions& options);

// The numerator M of the scale M/8 at which a stored width × height picture still covers
// needWidth × needHeight (libjpeg rounds scaled sizes up).
int JpegScaleFor(int width, int height, int needWidth, int needHeight);

} // namespace imagesaver
