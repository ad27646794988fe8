/*
 * Builds a region from the three points by handing them to Region::FromPolygon.
 */
#include "frames/TriangleRegion.h"

#include <array>

namespace imagesaver {

Region TriangleRegion(TPoint p1, TPoint p2, TPoint p3) {
    const std::array<TPoint, 3> points{p1, p2, p3};
    return Region::FromPolygon(points);
}

} // namespace imagesaver
