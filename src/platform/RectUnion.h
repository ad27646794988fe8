#pragma once

// The union of many rectangles as banded, y-x sorted, non-overlapping and coalesced rectangles,
// the form pixman keeps regions in, so that building a region from it is a single linear pass.

#include "platform/Rect.h"

#include <span>
#include <vector>

namespace imagesaver {

// Empty rectangles are skipped. The cost is the intervals between distinct left and right edges
// that each rectangle covers, twice, plus one word per 64 intervals for every band written.
std::vector<TRect> BandedUnion(std::span<const TRect> rects);
// The same into out, whose storage a caller building regions frame after frame keeps.
void BandedUnion(std::span<const TRect> rects, std::vector<TRect>& out);

} // namespace imagesaver
