#pragma once

// The union of many rectangles as banded, y-x sorted, non-overlapping and coalesced rectangles,
// the form pixman keeps regions in, so that building a region from it is a single linear pass.

#include "platform/Rect.h"

#include <span>
#include <vector>

namespace imagesaver {

// Empty rectangles are skipped. The cost is the number of distinct top and bottom edges times
// the rectangles alive between two of them, plus a sort.
std::vector<TRect> BandedUnion(std::span<const TRect> rects);

} // namespace imagesaver
