#include "platform/ScanConvert.h"

#include "platform/Limits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// All arithmetic is exact: coordinates are doubled so that pixel centres (2x + 1) and the centres
// of odd-sized ellipses are integers, and products that can pass 64 bits use 128-bit integers.
// Nothing is ever sampled in floating point; a floating estimate only seeds an exact search.

namespace imagesaver {

namespace {

using i64 = std::int64_t;
__extension__ using i128 = __int128;

constexpr i64 kLimit = kMaxRegionCoord;

struct Span {
    i64 X0;
    i64 X1;
    friend bool operator==(const Span&, const Span&) = default;
};

template <typename T> T FloorDiv(T a, T b) { // b > 0
    T q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}
template <typename T> T CeilDiv(T a, T b) { // b > 0
    T q = a / b;
    return (a % b != 0 && a > 0) ? q + 1 : q;
}

// Appends [x0, x1) cut to the coordinate limit, merging with the previous span when they touch.
void AppendSpan(std::vector<Span>& spans, i64 x0, i64 x1) {
    x0 = std::max(x0, -kLimit);
    x1 = std::min(x1, kLimit);
    if (x0 >= x1) return;
    if (!spans.empty() && x0 <= spans.back().X1) {
        spans.back().X1 = std::max(spans.back().X1, x1);
        return;
    }
    spans.push_back({x0, x1});
}

// Gathers rows of spans in increasing y and emits them as coalesced bands of rectangles.
class BandCollector {
public:
    void AddRows(i64 y0, i64 y1, const std::vector<Span>& spans) {
        if (spans.empty() || y0 >= y1) {
            Flush();
            return;
        }
        if (open_ && y0 == bottom_ && spans == band_) {
            bottom_ = y1;
            return;
        }
        Flush();
        band_ = spans;
        top_ = y0;
        bottom_ = y1;
        open_ = true;
    }
    std::vector<TRect> Finish() {
        Flush();
        return std::move(out_);
    }

private:
    void Flush() {
        if (!open_) return;
        for (const Span& s : band_)
            out_.push_back({static_cast<int>(s.X0), static_cast<int>(top_), static_cast<int>(s.X1),
                            static_cast<int>(bottom_)});
        open_ = false;
    }

    std::vector<TRect> out_;
    std::vector<Span> band_;
    i64 top_ = 0;
    i64 bottom_ = 0;
    bool open_ = false;
};

// One non-horizontal polygon edge, walked down the rows with an exact incremental division.
// For the sample line through the centres of row y the edge crosses x = X2 / 2, and the first
// pixel whose centre is not left of that crossing is B = ceil((X2 − 1) / 2). B is kept as
// N = B·D − Rem with 0 ≤ Rem < D, so stepping one row down adds a constant quotient and remainder.
struct Edge {
    i64 Top;    // first row the edge crosses
    i64 Bottom; // first row it no longer crosses
    int Dir;    // +1 when the polygon runs downward along it, −1 upward
    i64 B = 0;
    i64 Rem = 0;
    i64 D = 0;
    i64 QStep = 0;
    i64 RStep = 0;
    i64 XTop = 0;
    i64 DX = 0;

    void Start(i64 y) {
        const i64 den = Bottom - Top;
        D = 2 * den;
        // Twice the crossing, minus one, times den: 2·xTop·den + (2y + 1 − 2·top)·dx − den.
        const i128 n =
            static_cast<i128>(2 * XTop) * den + static_cast<i128>(2 * (y - Top) + 1) * DX - den;
        const i128 b = CeilDiv<i128>(n, D);
        B = static_cast<i64>(b);
        Rem = static_cast<i64>(b * D - n);
        QStep = FloorDiv<i64>(2 * DX, D);
        RStep = 2 * DX - QStep * D;
    }
    void Advance() {
        B += QStep;
        Rem -= RStep;
        if (Rem < 0) {
            Rem += D;
            ++B;
        }
    }
};

struct Crossing {
    i64 X;
    int Dir;
};

} // namespace

std::vector<TRect> ScanPolygon(std::span<const TPoint> points) {
    if (points.size() < 3) return {};
    std::vector<Edge> edges;
    edges.reserve(points.size());
    i64 minY = INT64_MAX;
    i64 maxY = INT64_MIN;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const TPoint& a = points[i];
        const TPoint& b = points[(i + 1) % points.size()];
        if (a.Y == b.Y) continue; // a horizontal edge crosses no sample line
        const bool down = a.Y < b.Y;
        const TPoint& top = down ? a : b;
        const TPoint& bottom = down ? b : a;
        Edge e{top.Y, bottom.Y, down ? 1 : -1};
        e.XTop = top.X;
        e.DX = static_cast<i64>(bottom.X) - top.X;
        edges.push_back(e);
        minY = std::min<i64>(minY, top.Y);
        maxY = std::max<i64>(maxY, bottom.Y);
    }
    if (edges.size() < 2) return {};
    // Sample line y + ½ crosses an edge when Top ≤ y < Bottom: vertices never lie on one.
    const i64 rowLo = std::max(minY, -kLimit);
    const i64 rowHi = std::min(maxY, kLimit);
    if (rowLo >= rowHi) return {};

    std::sort(edges.begin(), edges.end(),
              [](const Edge& l, const Edge& r) { return l.Top < r.Top; });
    std::vector<Edge> active;
    std::vector<Crossing> crossings;
    std::vector<Span> spans;
    BandCollector bands;
    std::size_t next = 0;
    for (i64 y = rowLo; y < rowHi; ++y) {
        std::erase_if(active, [y](const Edge& e) { return e.Bottom <= y; });
        for (; next < edges.size() && edges[next].Top <= y; ++next) {
            if (edges[next].Bottom <= y) continue;
            active.push_back(edges[next]);
            active.back().Start(y);
        }
        crossings.clear();
        for (Edge& e : active) {
            crossings.push_back({e.B, e.Dir});
            e.Advance();
        }
        // Ties need no order: no pixel centre lies between two crossings of equal B. Rows hold a
        // handful of crossings, and the order barely changes from row to row, so an insertion
        // sort beats a general one until there are many.
        const auto precedes = [](const Crossing& l, const Crossing& r) {
            return l.X < r.X || (l.X == r.X && l.Dir < r.Dir);
        };
        if (crossings.size() <= 32) {
            for (std::size_t i = 1; i < crossings.size(); ++i)
                for (std::size_t j = i; j > 0 && precedes(crossings[j], crossings[j - 1]); --j)
                    std::swap(crossings[j], crossings[j - 1]);
        } else {
            std::sort(crossings.begin(), crossings.end(), precedes);
        }
        spans.clear();
        int winding = 0;
        i64 start = 0;
        for (const Crossing& c : crossings) {
            const int before = winding;
            winding += c.Dir;
            if (before == 0 && winding != 0)
                start = c.X;
            else if (before != 0 && winding == 0)
                AppendSpan(spans, start, c.X);
        }
        bands.AddRows(y, y + 1, spans);
    }
    return bands.Finish();
}

std::vector<TRect> ScanRoundRect(const TRect& r, int ew, int eh) {
    if (IsRectEmpty(r)) return {};
    const i64 l = r.Left, t = r.Top, rt = r.Right, b = r.Bottom;
    const i64 a = std::clamp<i64>(ew, 0, rt - l); // ellipse width = doubled horizontal semi-axis
    const i64 c = std::clamp<i64>(eh, 0, b - t);  // ellipse height = doubled vertical semi-axis
    const i64 rowLo = std::max(t, -kLimit);
    const i64 rowHi = std::min(b, kLimit);
    BandCollector bands;
    std::vector<Span> spans;
    if (a == 0 || c == 0) {
        AppendSpan(spans, l, rt);
        bands.AddRows(rowLo, rowHi, spans);
        return bands.Finish();
    }
    // Doubled coordinates of the corner ellipses' centres.
    const i64 cxL = 2 * l + a, cxR = 2 * rt - a, cyT = 2 * t + c, cyB = 2 * b - c;
    const i128 a2 = static_cast<i128>(a) * a, c2 = static_cast<i128>(c) * c;
    // Rows whose centres lie between the corner centres are full width.
    const i64 midLo = std::max(CeilDiv<i64>(cyT - 1, 2), rowLo);
    const i64 midHi = std::min(FloorDiv<i64>(cyB - 1, 2) + 1, rowHi);
    for (i64 y = rowLo; y < rowHi; ++y) {
        if (y >= midLo && y < midHi) {
            spans.clear();
            AppendSpan(spans, l, rt);
            bands.AddRows(midLo, midHi, spans);
            y = midHi - 1;
            continue;
        }
        const i64 py = 2 * y + 1;
        const i64 dy = py < cyT ? cyT - py : py - cyB; // 0 < dy < c
        // Largest dx with dx²·c² + dy²·a² ≤ a²·c² (a centre on the ellipse is inside).
        const i128 rhs = a2 * (c2 - static_cast<i128>(dy) * dy);
        i64 dx =
            static_cast<i64>(static_cast<double>(a) *
                             std::sqrt(std::max(0.0, 1.0 - (static_cast<double>(dy) / c) *
                                                               (static_cast<double>(dy) / c))));
        dx = std::clamp<i64>(dx, 0, a);
        while (dx > 0 && static_cast<i128>(dx) * dx * c2 > rhs) --dx;
        while (dx < a && static_cast<i128>(dx + 1) * (dx + 1) * c2 <= rhs) ++dx;
        // Pixel x is in when cxL − dx ≤ 2x + 1 ≤ cxR + dx.
        spans.clear();
        AppendSpan(spans, CeilDiv<i64>(cxL - dx - 1, 2), FloorDiv<i64>(cxR + dx - 1, 2) + 1);
        bands.AddRows(y, y + 1, spans);
    }
    return bands.Finish();
}

} // namespace imagesaver
