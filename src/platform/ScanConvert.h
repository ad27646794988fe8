#pragma once

// Scan conversion of the curved and slanted shapes of regions into rectangles. Both functions
// sample each pixel at its centre (x + ½, y + ½) and return rectangles that are banded, y-x sorted
// and coalesced (consecutive rows with identical spans share one band), cut to
// [-kMaxRegionCoord, kMaxRegionCoord] on both axes. Region.cpp documents the exact conventions.

#include "platform/Rect.h"

#include <span>
#include <vector>

namespace imagesaver {

// The pixels whose centres lie inside the polygon through the points (closed back to the first
// point) by the non-zero winding rule. Fewer than three points or no area give no rectangles.
std::vector<TRect> ScanPolygon(std::span<const TPoint> points);

// The pixels whose centres lie inside the rectangle r with its corners rounded by quarters of the
// ellipse of width ew and height eh, each clamped to [0, the rectangle's width or height].
std::vector<TRect> ScanRoundRect(const TRect& r, int ew, int eh);

} // namespace imagesaver
