#pragma once

// Region styles (58..117 and 123..127, see StyleKind.h): the style work builds a pixel region and
// the frame's finish draws the incoming picture through it, so the outgoing image stays outside.

#include "frames/ProgressExtents.h"
#include "frames/StyleKind.h"
#include "platform/Region.h"

namespace imagesaver {

inline constexpr bool IsRegionStyle(int style) {
    return StyleKindOf(style) == StyleKind::Region;
}

// The region of region style `style` for the frame measures m at the given progress. Shreds,
// speckles and random squares draw from the process-wide generator, in the order they are
// listed, anew at every call. A style that picks no square gives an empty region.
Region StyleRegion(int style, const TProgressExtents& m, int progress);

} // namespace imagesaver
