#include "frames/FrameCompose.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <pixman.h>
#include <stdexcept>
#include <vector>

namespace imagesaver {

namespace {

// Bands with more spans than this are composed through a per-band selection mask, which gcc
// vectorizes; fewer, wider spans go by block copies.
constexpr std::size_t kMaskedSpans = 6;

void CopyPixels(Pixel* d, const Pixel* s, int n) {
    if (n > 0 && d != s) std::memcpy(d, s, static_cast<std::size_t>(n) * sizeof(Pixel));
}

void SelectRow(Pixel* __restrict d, const Pixel* __restrict outside, const Pixel* __restrict inside,
               const Pixel* __restrict mask, int n) {
    int x = 0;
#if defined(__SSE2__)
    // Streaming stores: the frame is written once and read by the next paint, not by us; not
    // reading its old lines in first saves a third of the memory traffic.
    for (; x < n && (reinterpret_cast<std::uintptr_t>(d + x) & 15) != 0; ++x)
        d[x] = (inside[x] & mask[x]) | (outside[x] & ~mask[x]);
    for (; x + 4 <= n; x += 4) {
        const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + x));
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(inside + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(outside + x));
        _mm_stream_si128(reinterpret_cast<__m128i*>(d + x),
                         _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, b)));
    }
#endif
    for (; x < n; ++x) d[x] = (inside[x] & mask[x]) | (outside[x] & ~mask[x]);
}

// In place: only the pixels under the mask change.
void SelectRowInPlace(Pixel* __restrict d, const Pixel* __restrict inside,
                      const Pixel* __restrict mask, int n) {
    for (int x = 0; x < n; ++x) d[x] = (inside[x] & mask[x]) | (d[x] & ~mask[x]);
}

struct Span {
    int Left, Right;
};

// Rows [rowFirst, rowLast) of the composition; rects are the region's bands (y-x sorted).
void ComposeRows(Bitmap& dest, const Bitmap* outside, const Bitmap& inside,
                 const pixman_box32_t* rects, std::size_t n, int rowFirst, int rowLast) {
    const int w = dest.Width();
    std::vector<Span> spans;
    std::vector<Pixel> mask;

    int y = rowFirst; // rows above y are done
    auto copyOutsideRows = [&](int end) {
        if (outside)
            for (; y < end; ++y) CopyPixels(dest.Row(y), outside->Row(y), w);
        y = std::max(y, end);
    };

    // The first band that reaches below rowFirst (bands are sorted and do not overlap).
    auto k = static_cast<std::size_t>(
        std::partition_point(rects, rects + n,
                             [&](const pixman_box32_t& r) { return r.y2 <= rowFirst; }) -
        rects);
    while (k < n && rects[k].y1 < rowLast) {
        // A band: consecutive rectangles sharing their rows, sorted by x and disjoint.
        const int top = rects[k].y1;
        const int bottom = rects[k].y2;
        spans.clear();
        for (; k < n && rects[k].y1 == top && rects[k].y2 == bottom; ++k) {
            const int l = std::max(rects[k].x1, 0);
            const int r = std::min(rects[k].x2, w);
            if (l < r) spans.push_back({l, r});
        }
        const int y0 = std::clamp(top, y, rowLast);
        const int y1 = std::clamp(bottom, y0, rowLast);
        copyOutsideRows(y0);
        if (y1 <= y0) continue;
        if (spans.size() > kMaskedSpans) {
            mask.assign(static_cast<std::size_t>(w), 0);
            for (const Span& s : spans)
                std::fill(mask.begin() + s.Left, mask.begin() + s.Right, ~Pixel{0});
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
                    if (out) CopyPixels(d + x, out + x, s.Left - x);
                    CopyPixels(d + s.Left, in + s.Left, s.Right - s.Left);
                    x = s.Right;
                }
                if (out) CopyPixels(d + x, out + x, w - x);
            }
        }
    }
    copyOutsideRows(rowLast);
#if defined(__SSE2__)
    _mm_sfence(); // this thread's streaming stores, before the frame is handed on
#endif
}

// Fewer rows are not worth waking a thread for.
constexpr int kMinBandRows = 8;

} // namespace

void ComposeThroughRegion(Bitmap& dest, const Bitmap* outside, const Bitmap& inside,
                          const Region& region, BandPool* pool) {
    if (dest.Width() != inside.Width() || dest.Height() != inside.Height() ||
        (outside && (outside->Width() != dest.Width() || outside->Height() != dest.Height())))
        throw std::invalid_argument("ComposeThroughRegion: bitmaps of different sizes");
    if (outside == &dest) outside = nullptr; // in place: the outside already holds its pixels
    // The region's own bands, read in place: a region of jagged columns can hold a million
    // rectangles, too many to copy out for one frame.
    int count = 0;
    const pixman_box32_t* rects =
        region.Native()
            ? pixman_region32_rectangles(const_cast<pixman_region32*>(region.Native()), &count)
            : nullptr;
    const auto n = static_cast<std::size_t>(std::max(count, 0));
    const auto rows = [&](int first, int last) {
        ComposeRows(dest, outside, inside, rects, n, first, last);
    };
    if (pool)
        pool->ForBands(dest.Height(), kMinBandRows, rows);
    else
        rows(0, dest.Height());
}

void CopyAround(BitmapView dest, const Bitmap& from, const TRect& hole) {
    if (dest.Width() != from.Width() || dest.Height() != from.Height())
        throw std::invalid_argument("CopyAround: bitmaps of different sizes");
    const int w = dest.Width();
    const int h = dest.Height();
    const TRect c = IntersectRect(hole, dest.Bounds());
    for (int y = 0; y < h; ++y) {
        if (IsRectEmpty(c) || y < c.Top || y >= c.Bottom) {
            CopyPixels(dest.Row(y), from.Row(y), w);
        } else {
            CopyPixels(dest.Row(y), from.Row(y), c.Left);
            CopyPixels(dest.Row(y) + c.Right, from.Row(y) + c.Right, w - c.Right);
        }
    }
}

} // namespace imagesaver
