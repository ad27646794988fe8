#pragma once

#include "platform/Region.h"

namespace imagesaver {

// The triangle p1, p2, p3 (closed back to p1), filled by the non-zero winding rule.
Region TriangleRegion(TPoint p1, TPoint p2, TPoint p3);

} // namespace imagesaver
