#pragma once

// Writes a bitmap as a picture file without the desktop's plug-ins: PNG through libpng, and PPM
// (binary, 8 bits a channel), the plain pixel file. Both store the three colour bytes of each
// pixel; the bitmap is opaque, so no alpha is written. Other formats are left to the caller.

#include "platform/Bitmap.h"

#include <string>

namespace imagesaver {

enum class PictureFileFormat { Other, Png, Ppm };

// By the file name's extension, in any case (".png", ".PPM").
PictureFileFormat PictureFileFormatOf(const std::string& fileName);

// Write picture to fileName in the given format (not Other), replacing the file. Throws
// PictureError naming the file and the reason; a failed write may leave a partial file.
void WritePictureFile(const Bitmap& picture, const std::string& fileName, PictureFileFormat format);

} // namespace imagesaver
