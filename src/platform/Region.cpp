// Regions: sets of pixels kept as pixman region32.
//
// Representation invariants (pixman keeps them after every operation, SelfCheck verifies them):
//  * A region is a list of rectangles (x1, y1, x2, y2), right and bottom exclusive, none empty.
//  * Rectangles are grouped in bands: rectangles with the same top share the same bottom, and a
//    band is a run of consecutive rectangles. Bands are sorted by top and never overlap: a band
//    starts at or below the bottom of the one before it.
//  * Inside a band the rectangles are sorted by x and separated by at least one pixel: touching
//    or overlapping spans are merged into one.
//  * Bands are coalesced: two bands that touch vertically (one's bottom is the next one's top)
//    never hold the same list of x spans; such bands are one band.
//  * The extents are the bounding box of the rectangles; an empty region has no rectangles and
//    we report its extents as (0, 0, 0, 0) whatever pixman stores.
// With these rules a set of pixels has exactly one representation, so equal sets compare equal
// rectangle by rectangle, and walking the rectangles visits rows top to bottom, left to right.
//
// Sampling: a pixel (x, y) is the unit square [x, x + 1) × [y, y + 1); it belongs to a shape
// when its centre (x + ½, y + ½) does.
//  * Rectangles are taken as they are: (L, T, R, B) holds the pixels L ≤ x < R, T ≤ y < B.
//  * Polygons (ScanConvert.cpp) are filled by the non-zero winding rule with the sample line of
//    each row at y + ½, so no vertex ever lies on a sample line. A centre lying exactly on a
//    slanted or vertical edge counts as lying to the right of that edge: on a left boundary the
//    pixel is inside, on a right boundary it is outside, so two polygons sharing an edge split
//    its pixels without gap or overlap.
//  * A rounded rectangle (L, T, R, B, ew, eh) first clamps ew to [0, R − L] and eh to [0, B − T];
//    with either at 0 it is the plain rectangle. Otherwise each corner is the quarter of the
//    ellipse inscribed in the ew × eh box at that corner, and a pixel belongs when its centre
//    lies inside the rectangle and inside (or exactly on) the ellipse of the nearest corner
//    whenever the centre is in a corner box beyond that ellipse's centre. Equivalently, with
//    (cx, cy) the centre clamped into [L + ew/2, R − ew/2] × [T + eh/2, B − eh/2]:
//    ((x + ½ − cx) / (ew/2))² + ((y + ½ − cy) / (eh/2))² ≤ 1. With ew = R − L and eh = B − T
//    the shape is the ellipse inscribed in the rectangle.
//  * Shapes are cut to [−kMaxRegionCoord, kMaxRegionCoord] on both axes (Limits.h).
// Shapes are scan-converted row by row into bands, so their cost grows with the rows they cover
// times their edges, never with their area. Set operations and translation are pixman's.

#include "platform/Region.h"

#include "platform/RectUnion.h"
#include "platform/ScanConvert.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <new>
#include <pixman.h>
#include <stdexcept>
#include <utility>

namespace imagesaver {

namespace {

pixman_region32* NewEmpty() {
    auto* r = new pixman_region32;
    pixman_region32_init(r);
    return r;
}

// pixman answers false when it runs out of memory (leaving the region empty and marked broken).
void Check(pixman_bool_t ok) {
    if (!ok) throw std::bad_alloc();
}

std::span<const pixman_box32_t> Boxes(const pixman_region32* r) {
    if (r == nullptr) return {};
    int n = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(const_cast<pixman_region32*>(r), &n);
    return {boxes, static_cast<std::size_t>(n)};
}

} // namespace

Region::Region() : native_(NewEmpty()) {
}

Region::Region(const TRect& r) : native_(new pixman_region32) {
    if (IsRectEmpty(r)) {
        pixman_region32_init(native_);
    } else {
        const pixman_box32_t box{r.Left, r.Top, r.Right, r.Bottom};
        pixman_region32_init_with_extents(native_, &box);
    }
}

Region::~Region() {
    if (native_ != nullptr) {
        pixman_region32_fini(native_);
        delete native_;
    }
}

Region::Region(const Region& other) : native_(NewEmpty()) {
    if (other.native_ != nullptr) {
        if (!pixman_region32_copy(native_, other.native_)) {
            pixman_region32_fini(native_);
            delete native_;
            throw std::bad_alloc();
        }
    }
}

Region& Region::operator=(const Region& other) {
    if (this == &other) return *this;
    Region copy(other);
    std::swap(native_, copy.native_);
    return *this;
}

// A moved-from region holds no pixman region at all; every member treats that as empty and the
// next mutation gives it a fresh one.
Region::Region(Region&& other) noexcept : native_(other.native_) {
    other.native_ = nullptr;
}

Region& Region::operator=(Region&& other) noexcept {
    if (this == &other) return *this;
    if (native_ != nullptr) {
        pixman_region32_fini(native_);
        delete native_;
    }
    native_ = other.native_;
    other.native_ = nullptr;
    return *this;
}

namespace {

// Rectangles that already keep every invariant above (BandedUnion's output) are exactly the form
// pixman keeps a region in: its header lays a region's boxes out right after their count, in one
// block from malloc that pixman frees, with no block at all for a single rectangle. The block is
// filled directly, because pixman's own init_rects would validate the boxes anew, band by band, at
// several times the cost of building them. Tests hold every built region to pixman's own
// self-check and to the union taken one rectangle at a time.
Region FromCanonical(const std::vector<TRect>& banded) {
    if (banded.empty()) return Region();
    if (banded.size() == 1) return Region(banded.front());
    Region result;
    pixman_region32* native = result.Native();
    if (banded.size() > static_cast<std::size_t>(INT_MAX))
        throw std::length_error("region has too many rectangles");
    auto* data = static_cast<pixman_region32_data_t*>(
        std::malloc(sizeof(pixman_region32_data_t) + banded.size() * sizeof(pixman_box32_t)));
    if (data == nullptr) throw std::bad_alloc();
    data->size = static_cast<long>(banded.size());
    data->numRects = static_cast<long>(banded.size());
    auto* boxes = reinterpret_cast<pixman_box32_t*>(data + 1);
    int left = banded.front().Left, right = banded.front().Right;
    for (std::size_t i = 0; i < banded.size(); ++i) {
        const TRect& r = banded[i];
        boxes[i] = {r.Left, r.Top, r.Right, r.Bottom};
        left = std::min(left, r.Left);
        right = std::max(right, r.Right);
    }
    pixman_region32_fini(native);
    native->extents = {left, banded.front().Top, right, banded.back().Bottom};
    native->data = data;
    return result;
}

// Whether rectangles keep every invariant above, read in one pass.
bool IsCanonical(const std::vector<TRect>& rects) {
    const auto sameSpan = [](const TRect& a, const TRect& b) {
        return a.Left == b.Left && a.Right == b.Right;
    };
    std::size_t above = 0, aboveEnd = 0; // the band before the present one
    for (std::size_t band = 0; band < rects.size();) {
        const int top = rects[band].Top, bottom = rects[band].Bottom;
        if (top >= bottom) return false;
        std::size_t end = band;
        for (; end < rects.size() && rects[end].Top == top; ++end) {
            const TRect& r = rects[end];
            if (r.Bottom != bottom || r.Left >= r.Right) return false;
            if (end > band && r.Left <= rects[end - 1].Right) return false;
        }
        if (band > 0) {
            const int aboveBottom = rects[above].Bottom;
            if (top < aboveBottom) return false;
            if (top == aboveBottom && end - band == aboveEnd - above &&
                std::equal(rects.begin() + static_cast<std::ptrdiff_t>(band),
                           rects.begin() + static_cast<std::ptrdiff_t>(end),
                           rects.begin() + static_cast<std::ptrdiff_t>(above), sameSpan))
                return false;
        }
        above = band;
        aboveEnd = end;
        band = end;
    }
    return true;
}

// Rectangles in banded order: handed over as they are when they keep every invariant, else to
// pixman in one call, whose validation then sorts out what is left.
Region FromBanded(const std::vector<TRect>& banded) {
    if (IsCanonical(banded)) return FromCanonical(banded);
    Region result;
    if (banded.size() > static_cast<std::size_t>(INT_MAX))
        throw std::length_error("region has too many rectangles");
    std::vector<pixman_box32_t> boxes;
    boxes.reserve(banded.size());
    for (const TRect& r : banded) boxes.push_back({r.Left, r.Top, r.Right, r.Bottom});
    pixman_region32* native = result.Native();
    pixman_region32_fini(native);
    if (!pixman_region32_init_rects(native, boxes.data(), static_cast<int>(boxes.size()))) {
        pixman_region32_init(native);
        throw std::bad_alloc();
    }
    return result;
}

} // namespace

// pixman's own init_rects sorts and then unites overlapping rectangles band by band, which is
// slow when thousands overlap; our sweep hands it the finished bands instead. Either of the
// sweep's two ways costs, at worst (a pile of nested rectangles), the rectangles times their
// edges: beyond kSweepChunk rectangles it sweeps chunks of rectangles consecutive from the top
// (so their regions barely overlap) and unites those pairwise, which bounds the cost by the
// chunk size per rectangle plus the output times the depth of the pairing. The rows and columns
// of a 4K shred style (1,200 to 2,400 rectangles) take one chunk or two.
Region Region::FromRects(std::span<const TRect> rects) {
    constexpr std::size_t kSweepChunk = 2048;
    thread_local std::vector<TRect> banded;
    if (rects.size() <= kSweepChunk) {
        BandedUnion(rects, banded);
        return FromCanonical(banded);
    }
    std::vector<TRect> byTop(rects.begin(), rects.end());
    // Sorted as the sweep wants them, so each chunk passes its own sortedness check.
    const auto topThenLeft = [](const TRect& a, const TRect& b) {
        return a.Top < b.Top || (a.Top == b.Top && a.Left < b.Left);
    };
    if (!std::is_sorted(byTop.begin(), byTop.end(), topThenLeft))
        std::sort(byTop.begin(), byTop.end(), topThenLeft);
    std::vector<Region> parts;
    for (std::size_t i = 0; i < byTop.size(); i += kSweepChunk) {
        const std::size_t n = std::min(kSweepChunk, byTop.size() - i);
        BandedUnion(std::span<const TRect>(byTop).subspan(i, n), banded);
        parts.push_back(FromCanonical(banded));
    }
    while (parts.size() > 1) {
        std::vector<Region> next;
        for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
            next.push_back(std::move(parts[i].Union(parts[i + 1])));
        if (parts.size() % 2 != 0) next.push_back(std::move(parts.back()));
        parts = std::move(next);
    }
    return std::move(parts.front());
}

pixman_region32* Region::Native() {
    if (native_ == nullptr) native_ = NewEmpty();
    return native_;
}

const pixman_region32* Region::Native() const {
    if (native_ != nullptr) return native_;
    // Shared and never written: pixman's empty region points at its own static empty data.
    static const pixman_region32* const empty = NewEmpty();
    return empty;
}

Region Region::FromBands(const std::vector<TRect>& banded) {
    return FromBanded(banded);
}

Region Region::FromRoundRect(const TRect& r, int ew, int eh) {
    return FromBanded(ScanRoundRect(r, ew, eh));
}

Region Region::FromPolygon(std::span<const TPoint> points) {
    return FromBanded(ScanPolygon(points));
}

bool Region::Empty() const {
    return native_ == nullptr || !pixman_region32_not_empty(native_);
}

TRect Region::Extents() const {
    if (Empty()) return {};
    const pixman_box32_t* e = pixman_region32_extents(native_);
    return {e->x1, e->y1, e->x2, e->y2};
}

bool Region::Contains(int x, int y) const {
    return native_ != nullptr && pixman_region32_contains_point(native_, x, y, nullptr);
}

std::vector<TRect> Region::Rects() const {
    std::vector<TRect> out;
    const auto boxes = Boxes(native_);
    out.reserve(boxes.size());
    for (const pixman_box32_t& b : boxes) out.push_back({b.x1, b.y1, b.x2, b.y2});
    return out;
}

Region& Region::Union(const Region& other) {
    if (other.native_ == nullptr) return *this;
    if (native_ == nullptr) native_ = NewEmpty();
    Check(pixman_region32_union(native_, native_, other.native_));
    return *this;
}

Region& Region::Intersect(const Region& other) {
    if (native_ == nullptr) native_ = NewEmpty();
    if (other.native_ == nullptr) {
        pixman_region32_clear(native_);
        return *this;
    }
    Check(pixman_region32_intersect(native_, native_, other.native_));
    return *this;
}

Region& Region::Xor(const Region& other) {
    if (native_ == nullptr) native_ = NewEmpty();
    if (other.native_ == nullptr) return *this;
    if (this == &other) {
        pixman_region32_clear(native_);
        return *this;
    }
    // (a − b) ∪ (b − a): pixman has no symmetric difference of its own.
    pixman_region32 aMinusB;
    pixman_region32 bMinusA;
    pixman_region32_init(&aMinusB);
    pixman_region32_init(&bMinusA);
    const bool ok = pixman_region32_subtract(&aMinusB, native_, other.native_) &&
                    pixman_region32_subtract(&bMinusA, other.native_, native_) &&
                    pixman_region32_union(native_, &aMinusB, &bMinusA);
    pixman_region32_fini(&aMinusB);
    pixman_region32_fini(&bMinusA);
    Check(ok);
    return *this;
}

Region& Region::Subtract(const Region& other) {
    if (native_ == nullptr) native_ = NewEmpty();
    if (other.native_ == nullptr) return *this;
    Check(pixman_region32_subtract(native_, native_, other.native_));
    return *this;
}

Region& Region::Translate(int dx, int dy) {
    // pixman translates in 64 bits and cuts what would leave the 32-bit plane.
    if (native_ != nullptr) pixman_region32_translate(native_, dx, dy);
    return *this;
}

bool Region::SelfCheck() const {
    const auto boxes = Boxes(native_);
    if (boxes.empty()) return Extents() == TRect{};
    const pixman_box32_t* e = pixman_region32_extents(native_);
    pixman_box32_t bound{boxes[0].x1, boxes[0].y1, boxes[0].x2, boxes[0].y2};
    std::size_t bandStart = 0;     // first rectangle of the current band
    std::size_t prevBandStart = 0; // first rectangle of the band before it
    bool havePrevBand = false;
    // Compares the x spans of two bands [a0, a1) and [b0, b1).
    auto sameSpans = [&](std::size_t a0, std::size_t a1, std::size_t b0, std::size_t b1) {
        if (a1 - a0 != b1 - b0) return false;
        for (std::size_t k = 0; k < a1 - a0; ++k)
            if (boxes[a0 + k].x1 != boxes[b0 + k].x1 || boxes[a0 + k].x2 != boxes[b0 + k].x2)
                return false;
        return true;
    };
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const pixman_box32_t& b = boxes[i];
        if (b.x1 >= b.x2 || b.y1 >= b.y2) return false;
        bound.x1 = std::min(bound.x1, b.x1);
        bound.x2 = std::max(bound.x2, b.x2);
        bound.y2 = std::max(bound.y2, b.y2);
        if (i == 0) continue;
        const pixman_box32_t& p = boxes[i - 1];
        if (b.y1 == p.y1) {
            if (b.y2 != p.y2 || b.x1 <= p.x2) return false; // same band: same bottom, separated
            continue;
        }
        if (b.y1 < p.y2) return false; // bands are sorted and do not overlap
        // Band [bandStart, i) is complete: it must not repeat a band it touches.
        if (havePrevBand && boxes[prevBandStart].y2 == boxes[bandStart].y1 &&
            sameSpans(prevBandStart, bandStart, bandStart, i))
            return false;
        prevBandStart = bandStart;
        havePrevBand = true;
        bandStart = i;
    }
    if (havePrevBand && boxes[prevBandStart].y2 == boxes[bandStart].y1 &&
        sameSpans(prevBandStart, bandStart, bandStart, boxes.size()))
        return false;
    return e->x1 == bound.x1 && e->y1 == bound.y1 && e->x2 == bound.x2 && e->y2 == bound.y2;
}

} // namespace imagesaver
