#pragma once

#include "platform/Bitmap.h"

namespace imagesaver {

// Stretched copy of sourceRect (first clipped to the source) onto destRect, optionally mirrored.
// A mirrored axis has its destination edges exchanged and each moved one pixel outward
// (Left := Right + 1, Right := Left − 1), and the copy is made with the resulting signed
// extents, so the mirrored picture lands where the roll of styles 14, 15, 31 and 32 expects it.
void StretchFlip(Bitmap& dest, TRect destRect, const Bitmap& src, TRect sourceRect, bool mirrorX,
                 bool mirrorY);

} // namespace imagesaver
