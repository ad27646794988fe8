#pragma once

// A region is a set of pixels, stored as pixman region32 (sorted y-x bands of rectangles).
// Shapes are scan-converted by our own code; set operations go to pixman.
// (The raster layer's implementation documents the representation invariants and sampling
// conventions at the top of Region.cpp.)

#include <span>
#include <vector>

#include "platform/Rect.h"

struct pixman_region32;

namespace imagesaver {

class Region {
public:
    Region();                        // empty
    explicit Region(const TRect& r); // an empty rectangle gives an empty region
    ~Region();
    Region(const Region& other);
    Region& operator=(const Region& other);
    Region(Region&& other) noexcept;
    Region& operator=(Region&& other) noexcept;

    // Built once from many rectangles (empty ones are skipped): O(n log n).
    static Region FromRects(std::span<const TRect> rects);
    // From rectangles already in banded order (by top, then by left; within a band disjoint and
    // sharing top and bottom; bands disjoint): O(n), and taken as they are when they already
    // keep every invariant of Region.cpp. Other input is still read right, slowly.
    static Region FromBands(const std::vector<TRect>& banded);
    // Rounded rectangle (L, T, R, B) whose corners are quarter ellipses of width ew and height
    // eh; an ellipse larger than the rectangle is clamped to it.
    static Region FromRoundRect(const TRect& r, int ew, int eh);
    // Polygon through the points, filled by the non-zero winding rule; a pixel belongs when its
    // centre (x + ½, y + ½) lies inside.
    static Region FromPolygon(std::span<const TPoint> points);

    bool Empty() const;
    TRect Extents() const;
    bool Contains(int x, int y) const;
    std::vector<TRect> Rects() const; // banded, y-x sorted

    Region& Union(const Region& other);
    Region& Intersect(const Region& other);
    Region& Xor(const Region& other);      // symmetric difference
    Region& Subtract(const Region& other); // this minus other
    Region& Translate(int dx, int dy);

    // The representation invariants hold (used by the tests).
    bool SelfCheck() const;

    // The pixman region, never null (a moved-from region reads as an empty one).
    pixman_region32* Native();
    const pixman_region32* Native() const;

private:
    pixman_region32* native_;
};

// Collects rectangles and builds the region once, for the styles that unite many of them.
class RegionBuilder {
public:
    void Add(const TRect& r) {
        if (!IsRectEmpty(r)) rects_.push_back(r);
    }
    std::size_t Count() const { return rects_.size(); }
    Region Build() const { return Region::FromRects(rects_); }

private:
    std::vector<TRect> rects_;
};

} // namespace imagesaver
