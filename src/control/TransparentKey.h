#pragma once

// The control's transparent mode: pixels of the key colour are left out so that the parent
// shows through them. The front end draws the result as premultiplied ARGB over the parent.

#include "platform/Bitmap.h"

#include <cstddef>
#include <cstdint>

namespace imagesaver {

// dst[i] := 0 (fully transparent) where src[i] has the key's colour (the three colour bytes
// compared), else src[i] (opaque). dst may be src.
void KeyOutColor(const Pixel* src, std::uint32_t* dst, std::size_t count, Pixel key);

} // namespace imagesaver
