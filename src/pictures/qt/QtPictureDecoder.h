#pragma once

// The desktop's registry of picture formats is Qt's image plug-ins (BMP, ICO, PNG, PPM, XPM,
// TIFF, WebP, ...). DesktopPictureDecoders is the engine's built-in decoders plus those plug-ins
// as the decoder for every extension the engine does not decode itself; the front end and the
// tool pass it to whatever loads pictures.
//
// Plug-ins read from the file as they go (never a copy of the whole file), and decode straight
// into the engine's bitmap where the plug-in's own pixel format is the bitmap's; otherwise the
// plug-in's image and the bitmap exist together, and both count against the load's memory
// budget, checked from the header before decoding.

#include "pictures/PictureDecoderRegistry.h"

#include <string>

namespace imagesaver {

// Built once, never changed afterwards. Needs no QGuiApplication.
const PictureDecoderRegistry& DesktopPictureDecoders();

// The plug-in entry itself, for registries made by tests.
PictureDecoderEntry QtPictureDecoderEntry();

// Decodes with the plug-in registered for extension (".PNG"); only that plug-in is asked, as
// the extension decides the format. EXIF orientation is applied when options.AutoRotate is set.
DecodedPicture DecodeWithQt(PictureInput& input, const std::string& extension,
                            const PictureLoadOptions& options);

} // namespace imagesaver
