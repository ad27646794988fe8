#pragma once

// A stretching rectangle copy from a bitmap into itself that reads the source as it stood before
// the copy, although source and destination overlap: the result equals StretchRect from an
// untouched copy of the bitmap. The push effects move the outgoing image this way.

#include "platform/Bitmap.h"

namespace imagesaver {

void MoveWithin(Bitmap& b, const TRect& to, const TRect& from);

} // namespace imagesaver
