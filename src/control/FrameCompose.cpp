/*
 * Composes bitmaps through a clipping shape. ComposeThroughRegion takes pixels from inside where
 * the region covers and from outside elsewhere, walking the region's rectangles band by band.
 * CopyAround copies everything except one rectangle. Both require bitmaps of equal size and throw
 * invalid_argument otherwise. With no outside, or with outside being dest itself, the pixels
 * outside the region keep their current values.
 */
#include "control/FrameCompose.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace imagesaver {

namespace {

// Bands with more spans than this are composed through a per-band selection mask, which gcc
// vectorizes; fewer, wider spans go by block copies.
constexpr std::size_t kMaskedSpans = 6;

// Skips non-positive counts and copying a row onto itself, which memcpy does not allow.
void CopyPixels(Pixel* d, const Pixel* s, int n) {
    if (n > 0 && d != s) std::memcpy(d, s, static_cast<std::size_t>(n) * sizeof(Pixel));
}

// Branch-free choice per pixel: an all-ones mask word takes inside, a zero word takes outside.
void SelectRow(Pixel* __restrict d, const Pixel* __restrict outside, const Pixel* __restrict inside,
               const Pixel* __restrict mask, int n) {
    for (int x = 0; x < n; ++x) d[x] = (inside[x] & mask[x]) | (outside[x] & ~mask[x]);
}

// In place: only the pixels under the mask change.
void SelectRowInPlace(Pixel* __restrict d, const Pixel* __restrict inside,
                      const Pixel* __restrict mask, int n) {
    for (int x = 0; x < n; ++x) d[x] = (inside[x] & mask[x]) | (d[x] & ~mask[x]);
}

struct Span {
    int Left, Right;
};

} // namespace

void ComposeThroughRegion(Bitmap& dest, const Bitmap* outside, const Bitmap& inside,
                          const Region& region) {
    if (dest.Width() != inside.Width() || dest.Height() != inside.Height() ||
        (outside && (outside->Width() != dest.Width() || outside->Height() != dest.Height())))
        throw std::invalid_argument("ComposeThroughRegion: bitmaps of different sizes");
    if (outside == &dest) outside = nullptr; // in place: the outside already holds its pixels
    const int w = dest.Width();
    const int h = dest.Height();
    const std::vector<TRect> rects = region.Rects();
    std::vector<Span> spans;
    std::vector<Pixel> mask;

    // y only moves forward. A band that reaches above rows already done is cut to start at y, so
    // no row is composed twice.
    int y = 0; // rows above y are done
    auto copyOutsideRows = [&](int end) {
        if (outside)
            for (; y < end; ++y) CopyPixels(dest.Row(y), outside->Row(y), w);
        // Without outside, skipped rows keep their pixels but still count as done.
        y = std::max(y, end);
    };

    for (std::size_t k = 0; k < rects.size();) {
        // A band: consecutive rectangles sharing their rows, sorted by x and disjoint.
        const int top = rects[k].Top;
        const int bottom = rects[k].Bottom;
        spans.clear();
        for (; k < rects.size() && rects[k].Top == top && rects[k].Bottom == bottom; ++k) {
            const int l = std::max(rects[k].Left, 0);
            const int r = std::min(rects[k].Right, w);
            // Spans are clipped to the bitmap width, and empty ones are dropped. A band left with
            // no spans copies whole rows from outside.
            if (l < r) spans.push_back({l, r});
        }
        // Example: top -5 with y 0 gives y0 0. A band lying wholly below h gives y0 = y1 = h and
        // is skipped.
        const int y0 = std::clamp(top, y, h);
        const int y1 = std::clamp(bottom, y0, h);
        copyOutsideRows(y0);
        if (y1 <= y0) continue;
        if (spans.size() > kMaskedSpans) {
            // Example: eight spans in a 100-wide band fill one 100-word mask once and reuse it for
            // every row of the band.
            mask.assign(static_cast<std::size_t>(w), 0);
            for (const Span& s : spans) std::fill(mask.begin() + s.Left, mask.begin() + s.Right, ~Pixel{0});
            for (; y < y1; ++y) {
                if (outside)
                    SelectRow(dest.Row(y), outside->Row(y), inside.Row(y), mask.data(), w);
                else
                    SelectRowInPlace(dest.Row(y), inside.Row(y), mask.data(), w);
            }
        } else {
            for (; y < y1; ++y) {
                Pixel* d = dest.Row(y);
                const Pixel* in = inside.Row(y);
                const Pixel* out = outside ? outside->Row(y) : nullptr;
                int x = 0;
                for (const Span& s : spans) {
                    // Gaps come from outside and spans from inside. For spans 10..20 and 30..40 in
                    // a row of 50, the copies are 0..10 out, 10..20 in, 20..30 out, 30..40 in and
                    // 40..50 out.
                    if (out) CopyPixels(d + x, out + x, s.Left - x);
                    CopyPixels(d + s.Left, in + s.Left, s.Right - s.Left);
                    x = s.Right;
                }
                if (out) CopyPixels(d + x, out + x, w - x);
            }
        }
    }
    // Rows below the last band come from outside.
    copyOutsideRows(h);
}

void CopyAround(Bitmap& dest, const Bitmap& from, const TRect& hole) {
    if (dest.Width() != from.Width() || dest.Height() != from.Height())
        throw std::invalid_argument("CopyAround: bitmaps of different sizes");
    const int w = dest.Width();
    const int h = dest.Height();
    // The hole is clipped to the bitmap; if that leaves it empty, every row is copied whole.
    const TRect c = IntersectRect(hole, dest.Bounds());
    for (int y = 0; y < h; ++y) {
        if (IsRectEmpty(c) || y < c.Top || y >= c.Bottom) {
            CopyPixels(dest.Row(y), from.Row(y), w);
        } else {
            // Rows through the hole copy only the columns left and right of it, leaving the hole
            // in dest untouched. For width 10 and hole columns 3..6, that is 0..3 and 6..10.
            CopyPixels(dest.Row(y), from.Row(y), c.Left);
            CopyPixels(dest.Row(y) + c.Right, from.Row(y) + c.Right, w - c.Right);
        }
    }
}

} // namespace imagesaver
