// Block copies over bitmaps.
//
// Conventions:
//  * Every copy clips to the destination and, where it reads one, to the source. Destination
//    pixels whose sample falls outside the source are left as they are (never read out of
//    bounds, never filled with a made-up colour). Coordinates are widened to 64 bits before any
//    sum, so rectangles anywhere in the 32-bit plane are safe.
//  * Extents of stretched copies are signed. A positive extent e at origin o covers the pixels
//    o .. o + e − 1, as a rectangle (o, o + e) does. A negative extent names the two edges of a
//    mirrored rectangle from the outside: it covers the pixels o + e + 1 .. o − 2, that is |e| − 2
//    pixels, traversed from right to left (bottom to top). Extents of 0 (and −1, −2) cover
//    nothing. The same rule holds for the source rectangle; the copy is mirrored on an axis when
//    the destination and source extents of that axis differ in sign.
//    Why: StretchFlip mirrors the destination rectangle (L, R) by exchanging its edges and moving
//    each one pixel outward, Left := R + 1, Right := L − 1, extent −(R − L + 2). With this rule
//    that covers L .. R − 1, exactly the pixels of the unmirrored copy, at the same scale, so a
//    mirrored roll lands where its unmirrored twin would.
//  * Stretching is nearest neighbour: destination pixel i of a covered run of n pixels (counted
//    in its traversal direction) takes source pixel k = floor((i + ½) · m / n) of the m source
//    pixels (counted in theirs), i.e. the source is sampled at the destination pixel's centre.
//    The division is exact integer arithmetic (128-bit seed, then 64-bit stepping).
//  * A copy whose source is its destination reads the source as it was before the copy
//    (unscaled copies move rows in a safe order, stretched and tiled ones read a snapshot of
//    the part they use); DrawThroughRegion of a bitmap onto itself changes nothing.
//  * DrawThroughRegion changes exactly the pixels that lie in the region and in both bitmaps.
//    TileBitmap anchors the tiles at the rectangle's top-left corner even where that corner
//    lies outside the destination, so a clipped tiling shows the same pattern as an unclipped one.
//
// Hot paths: unscaled copies are one memcpy per row; stretched copies compute the source column
// of every destination column once per call (or once per run, when the caller keeps the table
// in a StretchColumns for pictures moved one row at a time), then per row either memcpy the
// previous output row (same source row), memcpy the source row (1:1 columns), or gather through
// the table (eight pixels at a time with AVX2 where the processor has it: by permuting sixteen
// neighbouring pixels when the eight indices fall among them, else by the gather instruction
// where it is fast).
// DrawThroughRegion walks pixman's bands row by row and copies each span, inlining narrow spans;
// a band of full rows of equally wide bitmaps is one block copy. DrawRegionChange walks the bands
// of two regions side by side, passing over bands that span the same columns in both without a
// sweep, and on a frame too big for the caches streams the whole cache lines of its spans.

#include "platform/Blit.h"

#include "platform/CpuFeatures.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <immintrin.h>
#include <pixman.h>
#include <vector>

namespace imagesaver {

namespace {

using i64 = std::int64_t;
__extension__ using i128 = __int128;

// A rectangle in 64-bit coordinates, so that offsets and clipping never overflow.
struct Box {
    i64 Left, Top, Right, Bottom;
    bool Empty() const { return Right <= Left || Bottom <= Top; }
};

Box Intersect(const Box& a, const Box& b) {
    return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
}

Box BoundsOf(const Bitmap& b) {
    return {0, 0, b.Width(), b.Height()};
}
Box BoundsOf(const BitmapView& b) {
    return {0, 0, b.Width(), b.Height()};
}
Box BoxOf(const TRect& r) {
    return {r.Left, r.Top, r.Right, r.Bottom};
}

template <std::size_t N> inline void CopyFixed(Pixel* d, const Pixel* s) {
    __builtin_memcpy(d, s, N * sizeof(Pixel));
}

// Copies n pixels between distinct buffers. Narrow spans (the bars and squares of the region
// styles) are copied inline with two overlapping fixed-size moves instead of a library call.
inline void CopyPixels(Pixel* d, const Pixel* s, std::size_t n) {
    if (n >= 16) {
        std::memcpy(d, s, n * sizeof(Pixel));
    } else if (n >= 8) {
        CopyFixed<8>(d, s);
        CopyFixed<8>(d + n - 8, s + n - 8);
    } else if (n >= 4) {
        CopyFixed<4>(d, s);
        CopyFixed<4>(d + n - 4, s + n - 4);
    } else if (n >= 2) {
        CopyFixed<2>(d, s);
        CopyFixed<2>(d + n - 2, s + n - 2);
    } else if (n == 1) {
        *d = *s;
    }
}

// out[i] = in[index[i]]: the inner loop of every scaled copy; in holds inWidth pixels. Plain
// x86-64 has no vector gather. Where the processor has AVX2, eight indices that fall within
// sixteen neighbouring pixels (every enlargement, and reductions to half size: a stretch's
// indices are monotone) take two loads and two permutations; others go through the gather
// instruction where it is fast, else one pixel at a time.
template <bool fastGather>
__attribute__((target("avx2"))) void GatherAvx2(Pixel* out, const Pixel* in, int inWidth,
                                                const int* index, std::size_t n) {
    const __m256i seven = _mm256_set1_epi32(7), fifteen = _mm256_set1_epi32(15);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(index + i));
        const int lo = std::min(index[i], index[i + 7]);
        const __m256i near = _mm256_sub_epi32(at, _mm256_set1_epi32(lo));
        // Every index within [lo, lo + 16): its difference, taken unsigned, is at most 15.
        const bool window =
            lo + 16 <= inWidth &&
            _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_min_epu32(near, fifteen), near)) == -1;
        if (window) {
            // The permutation reads the low three bits of each difference; the fourth picks
            // the half.
            const auto* from = reinterpret_cast<const __m256i*>(in + lo);
            const __m256i low = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(from), near);
            const __m256i high = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(from + 1), near);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                                _mm256_blendv_epi8(low, high, _mm256_cmpgt_epi32(near, seven)));
        } else if constexpr (fastGather) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                                _mm256_i32gather_epi32(reinterpret_cast<const int*>(in), at, 4));
        } else {
            for (std::size_t k = i; k < i + 8; ++k) out[k] = in[index[k]];
        }
    }
    for (; i < n; ++i) out[i] = in[index[i]];
}

void GatherPlain(Pixel* out, const Pixel* in, int, const int* index, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out[i] = in[index[i]];
}

// Chosen on first use rather than at static initialization, so a copy made while other files'
// statics are being initialized finds it ready.
void Gather(Pixel* out, const Pixel* in, int inWidth, const int* index, std::size_t n) {
    static const auto gather = !HasAvx2()        ? GatherPlain
                               : HasFastGather() ? GatherAvx2<true>
                                                 : GatherAvx2<false>;
    gather(out, in, inWidth, index, n);
}

// The unscaled copy of srcRect of src to (x, y) of dest, clipped to both.
void CopyUnscaled(BitmapView dest, i64 x, i64 y, const Bitmap& src, const Box& srcRect) {
    const Box s = Intersect(srcRect, BoundsOf(src));
    if (s.Empty()) return;
    const i64 ox = x - srcRect.Left, oy = y - srcRect.Top; // source to destination offset
    const Box d = Intersect({s.Left + ox, s.Top + oy, s.Right + ox, s.Bottom + oy}, BoundsOf(dest));
    if (d.Empty()) return;
    const std::size_t n = static_cast<std::size_t>(d.Right - d.Left);
    const i64 sx = d.Left - ox;
    if (src.Data() == dest.Data()) {
        // Overlapping rows: move them in the order that reads each row before it is written.
        const bool upward = oy > 0;
        for (i64 k = 0; k < d.Bottom - d.Top; ++k) {
            const i64 y0 = upward ? d.Bottom - 1 - k : d.Top + k;
            std::memmove(dest.Row(static_cast<int>(y0)) + d.Left,
                         src.Row(static_cast<int>(y0 - oy)) + sx, n * sizeof(Pixel));
        }
        return;
    }
    for (i64 y0 = d.Top; y0 < d.Bottom; ++y0)
        std::memcpy(dest.Row(static_cast<int>(y0)) + d.Left,
                    src.Row(static_cast<int>(y0 - oy)) + sx, n * sizeof(Pixel));
}

// One axis of a stretched copy: the first destination pixel drawn and, for it and each following
// destination pixel, the source pixel it takes. Empty when nothing on this axis is drawn.
struct AxisMap {
    i64 First = 0;
    std::vector<int> Source;
};

// The pixels an extent covers: (start, count, reversed), by the rule at the top of this file.
struct Run {
    i64 Start;
    i64 Count;
    bool Reversed;
};
Run RunOf(i64 origin, i64 extent) {
    if (extent >= 0) return {origin, extent, false};
    return {origin + extent + 1, -extent - 2, true};
}

AxisMap MapAxis(i64 dOrigin, i64 dExtent, int destSize, i64 sOrigin, i64 sExtent, int srcSize) {
    AxisMap map;
    const Run d = RunOf(dOrigin, dExtent);
    const Run s = RunOf(sOrigin, sExtent);
    if (d.Count <= 0 || s.Count <= 0) return map;
    // Destination pixel d.Start + i for i in [lo, hi) lies inside the destination bitmap.
    const i64 lo = std::max<i64>(0, -d.Start);
    const i64 hi = std::min<i64>(d.Count, destSize - d.Start);
    if (lo >= hi) return map;
    // Both runs are counted in their traversal order: destination pixel number t takes source
    // pixel number k(t) = floor((2t + 1)·m / 2n). A reversed run counts from its right end, so
    // opposite directions mirror and equal directions do not.
    const i64 n = d.Count, m = s.Count, den = 2 * n;
    const i64 tFirst = d.Reversed ? n - hi : lo; // traversal numbers [tFirst, tLast) are drawn
    const i64 tLast = d.Reversed ? n - lo : hi;
    i128 num = static_cast<i128>(2 * tFirst + 1) * m;
    i64 k = static_cast<i64>(num / den);
    i64 r = static_cast<i64>(num % den);
    const i64 qStep = (2 * m) / den, rStep = (2 * m) % den;
    // Written straight to their place left to right; samples outside the source are stored as
    // -1 or srcSize (they may not fit an int) and trimmed below.
    std::vector<int>& out = map.Source;
    out.resize(static_cast<std::size_t>(hi - lo));
    for (i64 t = tFirst; t < tLast; ++t) {
        const i64 sIndex = s.Reversed ? s.Start + m - 1 - k : s.Start + k;
        const i64 at = d.Reversed ? n - 1 - t - lo : t - lo;
        out[static_cast<std::size_t>(at)] =
            static_cast<int>(std::clamp<i64>(sIndex, -1, static_cast<i64>(srcSize)));
        k += qStep;
        r += rStep;
        if (r >= den) {
            r -= den;
            ++k;
        }
    }
    // The samples are monotone, so those inside the source form one run.
    std::size_t first = 0, last = out.size();
    while (first < last && (out[first] < 0 || out[first] >= srcSize)) ++first;
    while (last > first && (out[last - 1] < 0 || out[last - 1] >= srcSize)) --last;
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(last), out.end());
    out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(first));
    map.First = d.Start + lo + static_cast<i64>(first);
    return map;
}

// The key of a column map: equal keys give equal maps.
struct AxisKey {
    i64 DOrigin, DExtent, SOrigin, SExtent;
    int DestSize, SrcSize;
    friend bool operator==(const AxisKey&, const AxisKey&) = default;
};

} // namespace

struct StretchColumns::Table {
    AxisKey Key{};
    AxisMap Map;
    bool Valid = false;
};

StretchColumns::StretchColumns() : table_(std::make_unique<Table>()) {
}
StretchColumns::~StretchColumns() = default;

namespace {

// The column map of this copy: the one kept in `columns` when its key matches, else computed
// (and kept there, when the caller keeps one).
const AxisMap& ColumnMap(i64 dOrigin, i64 dExtent, int destSize, i64 sOrigin, i64 sExtent,
                         int srcSize, StretchColumns* columns, AxisMap& scratch) {
    if (!columns) {
        scratch = MapAxis(dOrigin, dExtent, destSize, sOrigin, sExtent, srcSize);
        return scratch;
    }
    StretchColumns::Table& t = columns->Get();
    const AxisKey key{dOrigin, dExtent, sOrigin, sExtent, destSize, srcSize};
    if (!t.Valid || !(key == t.Key)) {
        t.Valid = false; // stays so if MapAxis throws
        t.Map = MapAxis(dOrigin, dExtent, destSize, sOrigin, sExtent, srcSize);
        t.Key = key;
        t.Valid = true;
    }
    return t.Map;
}

void Stretch(BitmapView dest, i64 dx, i64 dy, i64 dw, i64 dh, const Bitmap& src, i64 sx, i64 sy,
             i64 sw, i64 sh, StretchColumns* kept) {
    if (dest.Empty() || src.Empty()) return;
    AxisMap scratch;
    const AxisMap& columnMap = ColumnMap(dx, dw, dest.Width(), sx, sw, src.Width(), kept, scratch);
    if (columnMap.Source.empty()) return;
    AxisMap my = MapAxis(dy, dh, dest.Height(), sy, sh, src.Height());
    if (my.Source.empty()) return;

    const AxisMap* mapX = &columnMap;
    AxisMap shifted;
    const Bitmap* from = &src;
    Bitmap snapshot;
    if (src.Data() == dest.Data()) {
        // Take the part of the source this copy reads before overwriting any of it.
        shifted = columnMap;
        AxisMap& mx = shifted;
        mapX = &shifted;
        const auto [x0, x1] = std::minmax_element(mx.Source.begin(), mx.Source.end());
        const auto [y0, y1] = std::minmax_element(my.Source.begin(), my.Source.end());
        const int left = *x0, top = *y0;
        snapshot.Reset(*x1 - left + 1, *y1 - top + 1);
        CopyUnscaled(snapshot, 0, 0, src, {left, top, *x1 + 1, *y1 + 1});
        for (int& v : mx.Source) v -= left;
        for (int& v : my.Source) v -= top;
        from = &snapshot;
    }

    const AxisMap& mx = *mapX;
    const std::size_t n = mx.Source.size();
    const int* columns = mx.Source.data();
    const int c0 = columns[0];
    const bool identity = columns[n - 1] - c0 == static_cast<int>(n) - 1 &&
                          std::adjacent_find(columns, columns + n, [](int a, int b) {
                              return b != a + 1;
                          }) == columns + n;
    const bool reversed = !identity && c0 - columns[n - 1] == static_cast<int>(n) - 1 &&
                          std::adjacent_find(columns, columns + n, [](int a, int b) {
                              return b != a - 1;
                          }) == columns + n;
    const Pixel* previous = nullptr;
    int previousRow = -1;
    for (std::size_t j = 0; j < my.Source.size(); ++j) {
        Pixel* out = dest.Row(static_cast<int>(my.First + static_cast<i64>(j))) + mx.First;
        const int row = my.Source[j];
        if (row == previousRow) {
            std::memcpy(out, previous, n * sizeof(Pixel));
        } else {
            const Pixel* in = from->Row(row);
            if (identity) {
                std::memcpy(out, in + c0, n * sizeof(Pixel));
            } else if (reversed) {
                const Pixel* last = in + c0;
                for (std::size_t i = 0; i < n; ++i) out[i] = last[-static_cast<std::ptrdiff_t>(i)];
            } else {
                Gather(out, in, from->Width(), columns, n);
            }
        }
        previous = out;
        previousRow = row;
    }
}

} // namespace

void FillRect(BitmapView dest, const TRect& r, Pixel color) {
    const Box d = Intersect(BoxOf(r), BoundsOf(dest));
    if (d.Empty()) return;
    for (i64 y = d.Top; y < d.Bottom; ++y)
        std::fill_n(dest.Row(static_cast<int>(y)) + d.Left, d.Right - d.Left, color);
}

void DrawBitmap(BitmapView dest, int x, int y, const Bitmap& src) {
    CopyUnscaled(dest, x, y, src, BoundsOf(src));
}

void CopyRect(BitmapView dest, int x, int y, const Bitmap& src, const TRect& srcRect) {
    CopyUnscaled(dest, x, y, src, BoxOf(srcRect));
}

void StretchCopy(BitmapView dest, int dx, int dy, int dw, int dh, const Bitmap& src, int sx, int sy,
                 int sw, int sh, StretchColumns* columns) {
    Stretch(dest, dx, dy, dw, dh, src, sx, sy, sw, sh, columns);
}

void StretchRect(BitmapView dest, const TRect& destRect, const Bitmap& src, const TRect& srcRect,
                 StretchColumns* columns) {
    Stretch(dest, destRect.Left, destRect.Top, static_cast<i64>(destRect.Right) - destRect.Left,
            static_cast<i64>(destRect.Bottom) - destRect.Top, src, srcRect.Left, srcRect.Top,
            static_cast<i64>(srcRect.Right) - srcRect.Left,
            static_cast<i64>(srcRect.Bottom) - srcRect.Top, columns);
}

void DrawThroughRegion(Bitmap& dest, const Bitmap& src, const Region& clip) {
    if (&dest == &src) return; // a copy onto itself changes nothing
    const int width = std::min(dest.Width(), src.Width());
    const int height = std::min(dest.Height(), src.Height());
    if (width <= 0 || height <= 0) return;
    int count = 0;
    const pixman_box32_t* boxes =
        pixman_region32_rectangles(const_cast<pixman_region32*>(clip.Native()), &count);
    struct Span {
        int X0, X1;
    };
    std::vector<Span> spans;
    for (int i = 0; i < count;) {
        // One band: the rectangles sharing this top (and so this bottom).
        int j = i + 1;
        while (j < count && boxes[j].y1 == boxes[i].y1) ++j;
        const int top = std::max(boxes[i].y1, 0);
        const int bottom = std::min(boxes[i].y2, height);
        if (top < bottom) {
            spans.clear();
            for (int k = i; k < j; ++k) {
                const int x0 = std::max(boxes[k].x1, 0);
                const int x1 = std::min(boxes[k].x2, width);
                if (x0 < x1) spans.push_back({x0, x1});
            }
            const bool wholeRows = spans.size() == 1 && spans[0].X0 == 0 &&
                                   spans[0].X1 == dest.Width() && src.Width() == dest.Width();
            if (wholeRows) {
                // Full-width rows of equally wide bitmaps are one contiguous block.
                std::memcpy(dest.Row(top), src.Row(top),
                            static_cast<std::size_t>(bottom - top) *
                                static_cast<std::size_t>(width) * sizeof(Pixel));
                spans.clear();
            }
            for (int y = top; y < bottom && !spans.empty(); ++y) {
                Pixel* out = dest.Row(y);
                const Pixel* in = src.Row(y);
                for (const Span& s : spans)
                    CopyPixels(out + s.X0, in + s.X0, static_cast<std::size_t>(s.X1 - s.X0));
            }
        }
        if (boxes[i].y1 >= height) break; // bands are sorted: the rest lie below
        i = j;
    }
}

namespace {

// The bands of a pixman region, one at a time: the rectangles sharing a top (and a bottom),
// sorted by x and disjoint. A band's end is found when first asked for, or handed over by a walk
// that found it on the way (SameSpans), so no rectangle is read more often than it must be.
class BandCursor {
public:
    explicit BandCursor(const Region& region) {
        int count = 0;
        boxes_ = pixman_region32_rectangles(const_cast<pixman_region32*>(region.Native()), &count);
        band_ = boxes_;
        end_ = boxes_ + count;
    }
    bool Done() const { return band_ == end_; }
    int Top() const { return band_->y1; }
    int Bottom() const { return band_->y2; }
    const pixman_box32_t* Begin() const { return band_; }
    const pixman_box32_t* Last() const { return end_; }
    const pixman_box32_t* End() {
        if (!bandEnd_) {
            bandEnd_ = band_;
            while (bandEnd_ != end_ && bandEnd_->y1 == band_->y1) ++bandEnd_;
        }
        return bandEnd_;
    }
    void SetEnd(const pixman_box32_t* end) { bandEnd_ = end; }
    // Moves past the bands that end at or above y.
    void SkipTo(int y) {
        while (!Done() && band_->y2 <= y) {
            band_ = End();
            bandEnd_ = nullptr;
        }
    }

private:
    const pixman_box32_t* boxes_ = nullptr;
    const pixman_box32_t* band_ = nullptr;
    const pixman_box32_t* bandEnd_ = nullptr; // null until known
    const pixman_box32_t* end_ = nullptr;
};

// Walks two bands side by side while their rectangles span the same columns. Returns true when
// they do throughout (and settles both ends); otherwise leaves b and n at the first pair that
// differs, everything before which covers the same pixels in both.
bool SameSpans(BandCursor& before, BandCursor& now, const pixman_box32_t*& b,
               const pixman_box32_t*& n) {
    b = before.Begin();
    n = now.Begin();
    const pixman_box32_t* const bLast = before.Last();
    const pixman_box32_t* const nLast = now.Last();
    const int bTop = b->y1, nTop = n->y1;
    for (;;) {
        const bool bIn = b != bLast && b->y1 == bTop;
        const bool nIn = n != nLast && n->y1 == nTop;
        if (!bIn || !nIn) {
            if (bIn || nIn) return false;
            before.SetEnd(b);
            now.SetEnd(n);
            return true;
        }
        if (b->x1 != n->x1 || b->x2 != n->x2) return false;
        ++b;
        ++n;
    }
}

// The parts of [0, width) covered by exactly one of two lists of rectangles: gained (in now, not
// in before) and lost (the other way round). An empty range is an empty band.
void SpanChange(const pixman_box32_t* b, const pixman_box32_t* bEnd, const pixman_box32_t* n,
                const pixman_box32_t* nEnd, int width, std::vector<ColumnSpan>& gained,
                std::vector<ColumnSpan>& lost) {
    gained.clear();
    lost.clear();
    const auto emit = [width](std::vector<ColumnSpan>& out, int x0, int x1) {
        x0 = std::max(x0, 0);
        x1 = std::min(x1, width);
        if (x0 >= x1) return;
        if (!out.empty() && out.back().X1 == x0)
            out.back().X1 = x1;
        else
            out.push_back({x0, x1});
    };
    // Sweep the edges of both lists left to right; between two edges, membership is fixed.
    int x = INT32_MIN;
    bool inBefore = false, inNow = false;
    while (b != bEnd || n != nEnd || inBefore || inNow) {
        // A rectangle both lists hold alike changes nothing: the grids of the bar styles repeat
        // most of their hundreds of rectangles a band from one frame to the next.
        if (!inBefore && !inNow && b != bEnd && n != nEnd && b->x1 == n->x1 && b->x2 == n->x2) {
            x = b->x2;
            ++b;
            ++n;
            continue;
        }
        const int nextBefore = b == bEnd ? INT32_MAX : (inBefore ? b->x2 : b->x1);
        const int nextNow = n == nEnd ? INT32_MAX : (inNow ? n->x2 : n->x1);
        const int next = std::min(nextBefore, nextNow);
        if (inBefore != inNow) emit(inNow ? gained : lost, x, next);
        if (next == INT32_MAX) break;
        if (nextBefore == next) {
            if (inBefore) ++b;
            inBefore = !inBefore;
        }
        if (nextNow == next) {
            if (inNow) ++n;
            inNow = !inNow;
        }
        x = next;
    }
}

// Whether StreamPixels(d, …, n) writes d's cache line past the caches.
inline bool StreamsFirstLine(const Pixel* d, std::size_t n) {
    return reinterpret_cast<std::uintptr_t>(d) % 64 == 0 && n >= 64 / sizeof(Pixel);
}

// Copies n pixels to a frame that outgrows the caches: the whole cache lines inside the span are
// written past the caches (no line is read only to be overwritten), the ragged ends as usual.
inline void StreamPixels(Pixel* d, const Pixel* s, std::size_t n) {
    constexpr std::size_t kLinePixels = 64 / sizeof(Pixel);
    const auto address = reinterpret_cast<std::uintptr_t>(d);
    const std::size_t head = (64 - address % 64) % 64 / sizeof(Pixel);
    if (address % sizeof(Pixel) != 0 || n < head + kLinePixels) {
        CopyPixels(d, s, n);
        return;
    }
    CopyPixels(d, s, head);
    std::size_t i = head;
    for (; i + kLinePixels <= n; i += kLinePixels) {
        const auto* from = reinterpret_cast<const __m128i*>(s + i);
        auto* to = reinterpret_cast<__m128i*>(d + i);
        const __m128i p0 = _mm_loadu_si128(from), p1 = _mm_loadu_si128(from + 1);
        const __m128i p2 = _mm_loadu_si128(from + 2), p3 = _mm_loadu_si128(from + 3);
        _mm_stream_si128(to, p0);
        _mm_stream_si128(to + 1, p1);
        _mm_stream_si128(to + 2, p2);
        _mm_stream_si128(to + 3, p3);
    }
    CopyPixels(d + i, s + i, n - i);
}

} // namespace

void DrawRegionChange(Bitmap& dest, const Bitmap& inside, const Bitmap& outside,
                      const Region& before, const Region& now, ChangeArea* changed) {
    constexpr int kRowsAhead = 4;
    const int width = std::min({dest.Width(), inside.Width(), outside.Width()});
    const int height = std::min({dest.Height(), inside.Height(), outside.Height()});
    if (width <= 0 || height <= 0) return;
    const bool stream = static_cast<std::size_t>(dest.Width()) *
                            static_cast<std::size_t>(dest.Height()) * sizeof(Pixel) >=
                        kStreamingBytes;
    BandCursor was(before), is(now);
    std::vector<ColumnSpan> gained, lost;
    int y = 0;
    while (y < height) {
        was.SkipTo(y);
        is.SkipTo(y);
        if (was.Done() && is.Done()) break;
        const bool inWas = !was.Done() && was.Top() <= y;
        const bool inIs = !is.Done() && is.Top() <= y;
        // The rows up to the next edge of either region share their spans.
        int next = height;
        if (!was.Done()) next = std::min(next, inWas ? was.Bottom() : was.Top());
        if (!is.Done()) next = std::min(next, inIs ? is.Bottom() : is.Top());
        if (inWas && inIs) {
            const pixman_box32_t *b = nullptr, *n = nullptr;
            if (SameSpans(was, is, b, n)) {
                gained.clear();
                lost.clear();
            } else {
                SpanChange(b, was.End(), n, is.End(), width, gained, lost);
            }
        } else if (inWas) {
            SpanChange(was.Begin(), was.End(), nullptr, nullptr, width, gained, lost);
        } else if (inIs) {
            SpanChange(nullptr, nullptr, is.Begin(), is.End(), width, gained, lost);
        }
        if (changed) changed->AddBand(y, next, gained, lost);
        if (inWas || inIs) {
            for (int row = y; row < next && !(gained.empty() && lost.empty()); ++row) {
                // The spans are far apart, so each one waits on memory: ask for the same spans a
                // few rows down while this row is copied.
                const int ahead = row + kRowsAhead < next ? row + kRowsAhead : -1;
                const auto copy = [&](const std::vector<ColumnSpan>& spans, const Bitmap& from) {
                    for (const ColumnSpan& s : spans) {
                        const auto count = static_cast<std::size_t>(s.X1 - s.X0);
                        if (ahead >= 0) {
                            // Every line of the source span: a wide span's later lines would
                            // otherwise each wait, its row a new page to the hardware's prefetch.
                            const auto* line =
                                reinterpret_cast<const char*>(from.Row(ahead) + s.X0);
                            const std::size_t skew = reinterpret_cast<std::uintptr_t>(line) % 64;
                            __builtin_prefetch(line);
                            for (std::size_t at = 64 - skew; at < count * sizeof(Pixel); at += 64)
                                __builtin_prefetch(line + at);
                            // A line about to be streamed is not fetched at all.
                            const Pixel* later = dest.Row(ahead) + s.X0;
                            if (!stream || !StreamsFirstLine(later, count))
                                __builtin_prefetch(later, 1);
                        }
                        Pixel* to = dest.Row(row) + s.X0;
                        const Pixel* in = from.Row(row) + s.X0;
                        if (stream)
                            StreamPixels(to, in, count);
                        else
                            CopyPixels(to, in, count);
                    }
                };
                copy(gained, inside);
                copy(lost, outside);
            }
        }
        y = next;
    }
    if (stream) _mm_sfence(); // ordered before whatever tells another thread the frame is ready
}

void TileBitmap(Bitmap& dest, const TRect& r, const Bitmap& tile) {
    if (tile.Empty()) return;
    const Box d = Intersect(BoxOf(r), BoundsOf(dest));
    if (d.Empty()) return;
    const Bitmap* from = &tile;
    Bitmap snapshot;
    if (&tile == &dest) {
        snapshot = tile;
        from = &snapshot;
    }
    const i64 tw = from->Width(), th = from->Height();
    const std::size_t n = static_cast<std::size_t>(d.Right - d.Left);
    const i64 tx0 = (((d.Left - r.Left) % tw) + tw) % tw;
    for (i64 y = d.Top; y < d.Bottom; ++y) {
        Pixel* out = dest.Row(static_cast<int>(y)) + d.Left;
        if (y - d.Top >= th) {
            // The pattern repeats every tile height: reuse the row one tile above.
            std::memcpy(out, dest.Row(static_cast<int>(y - th)) + d.Left, n * sizeof(Pixel));
            continue;
        }
        const Pixel* in = from->Row(static_cast<int>((((y - r.Top) % th) + th) % th));
        std::size_t done = 0;
        i64 tx = tx0;
        while (done < n) {
            const std::size_t chunk =
                std::min<std::size_t>(n - done, static_cast<std::size_t>(tw - tx));
            std::memcpy(out + done, in + tx, chunk * sizeof(Pixel));
            done += chunk;
            tx = 0;
        }
    }
}

} // namespace imagesaver
