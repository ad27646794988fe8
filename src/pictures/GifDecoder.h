#pragma once

// The first image of a GIF file through giflib, read record by record so that nothing after the
// first image is decoded or held in memory. The result has the logical screen's size; the
// frame is clipped to it, and what the frame leaves uncovered or marks transparent shows the
// control's Color. A file without any colour map gets a grey ramp; indices past the end of a
// colour map are black. A file that ends inside the first image fails.

#include <cstdint>
#include <span>
#include <string>

#include "pictures/PictureLoader.h"

namespace imagesaver {

DecodedPicture DecodeGif(std::span<const std::uint8_t> data, const std::string& extension,
                         const PictureLoadOptions& options);

} // namespace imagesaver
