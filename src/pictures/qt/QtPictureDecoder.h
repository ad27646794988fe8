#pragma once

// The desktop's registry of picture formats is Qt's image plug-ins (BMP, ICO, PNG, PPM, XPM,
// TIFF, WebP, ...). RegisterQtPictureDecoder adds them to the engine's decoder table as the
// decoder for every extension the engine does not decode itself; the front end and the tool
// call it at start (again is harmless).

#include <cstdint>
#include <span>
#include <string>

#include "pictures/PictureLoader.h"

namespace imagesaver {

void RegisterQtPictureDecoder();

// Decodes bytes with the plug-in registered for extension (".PNG"); only that plug-in is asked,
// as the extension decides the format. EXIF orientation is applied when options.AutoRotate is set.
DecodedPicture DecodeWithQt(std::span<const std::uint8_t> data, const std::string& extension,
                            const PictureLoadOptions& options);

} // namespace imagesaver
