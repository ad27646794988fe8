#pragma once

// Cameras store a photo as the sensor saw it and record in the EXIF orientation tag how to turn
// it upright. Showing the stored pixels as they are puts portraits on their side, so the tag is
// applied once, right after decoding and before any fitting.

#include <cstdint>
#include <span>

#include "platform/Bitmap.h"

namespace imagesaver {

// The orientation tag (1..8) of an APP1 marker's payload ("Exif\0\0" and a TIFF structure);
// 1 when the payload is no EXIF block, has no such tag or is malformed.
int ExifOrientationFromApp1(std::span<const std::uint8_t> payload);

// Orientations 5 to 8 turn the picture a quarter: width and height swap.
inline bool OrientationSwapsAxes(int orientation) {
    return orientation >= 5 && orientation <= 8;
}

// The picture turned upright for the tag: 2 mirror, 3 half turn, 4 flip, 5 transpose, 6 quarter
// turn clockwise, 7 transverse, 8 quarter turn counter-clockwise; other values leave it.
void ApplyExifOrientation(Bitmap& picture, int orientation);

} // namespace imagesaver
