#include "effects/Primitives.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/Blit.h"

namespace imagesaver {

void RevealRegion(Bitmap& dest, const Bitmap& src, const Region& region) {
    if (region.Empty()) return;
    DrawThroughRegion(dest, src, region);
}

int NearestInt(double v) {
    // nearbyint follows the default rounding mode, round-half-to-even, without raising inexact.
    const double r = std::nearbyint(v);
    if (std::isnan(r)) return 0;
    if (r <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (r >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(r);
}

void RotatePoints(std::span<TPoint> points, int cx, int cy, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    for (TPoint& p : points) {
        const double dx = static_cast<double>(p.X) - cx;
        const double dy = static_cast<double>(p.Y) - cy;
        p.X = NearestInt(cx + std::nearbyint(dx * c - dy * s));
        p.Y = NearestInt(cy + std::nearbyint(dx * s + dy * c));
    }
}

Region SectorRegion(int cx, int cy, int radius, double startAngle, double endAngle, int n) {
    if (n < 2) return Region(); // the centre and one arc point enclose nothing
    const double d = (endAngle - startAngle) / n;
    std::vector<TPoint> points;
    points.reserve(static_cast<std::size_t>(n) + 1);
    points.push_back({cx, cy});
    for (int k = 1; k <= n; ++k) {
        const double a = startAngle + (k - 1) * d;
        points.push_back({NearestInt(cx + std::nearbyint(radius * std::cos(a))),
                          NearestInt(cy + std::nearbyint(radius * std::sin(a)))});
    }
    return Region::FromPolygon(points);
}

namespace {

// The coordinate the bound tests, how far one move carries it towards the bound, and whether
// the bound holds. Worked in 64 bits so that a row near the ends of int cannot overflow.
struct SlatAxis {
    std::int64_t Value;
    std::int64_t Advance; // > 0 when a move brings the row closer to its end
    std::int64_t Limit;
    bool Holds() const { return Value < Limit; }
};

SlatAxis AxisOf(const TRect& s, TPoint move, TSlatBound bound, int w, int h) {
    switch (bound) {
    case TSlatBound::LeftBelowWidth: return {s.Left, move.X, w};
    case TSlatBound::TopBelowHeight: return {s.Top, move.Y, h};
    // S.Right ≥ 0 is −S.Right < 1: the same "value below limit" form, moving the other way.
    case TSlatBound::RightNotNegative: return {-std::int64_t{s.Right}, -std::int64_t{move.X}, 1};
    case TSlatBound::BottomNotNegative: return {-std::int64_t{s.Bottom}, -std::int64_t{move.Y}, 1};
    }
    return {0, 0, 0};
}

bool FitsInt(std::int64_t v) {
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

} // namespace

void SlatRow(RegionBuilder& out, TRect s, TPoint move, TSlatBound bound, int w, int h) {
    SlatAxis axis = AxisOf(s, move, bound, w, h);
    if (!axis.Holds()) return;
    if (axis.Advance <= 0) {
        out.Add(s);
        return;
    }
    while (axis.Holds()) {
        out.Add(s);
        const std::int64_t l = std::int64_t{s.Left} + move.X, t = std::int64_t{s.Top} + move.Y;
        const std::int64_t r = std::int64_t{s.Right} + move.X, b = std::int64_t{s.Bottom} + move.Y;
        if (!FitsInt(l) || !FitsInt(t) || !FitsInt(r) || !FitsInt(b)) return;
        s = {static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(b)};
        axis.Value += axis.Advance;
    }
}

Region SlatRow(const TRect& s, TPoint move, TSlatBound bound, int w, int h) {
    RegionBuilder builder;
    SlatRow(builder, s, move, bound, w, h);
    return builder.Build();
}

} // namespace imagesaver
