// Sweeps and rotations (143, 144, 149, 150): the incoming picture shows through a shape that
// turns about the picture's centre, 3.6° per percent of progress, one full turn over the
// transition.

#include <cmath>
#include <cstdint>
#include <numbers>

#include "effects/EffectFamily.h"
#include "effects/Primitives.h"
#include "frames/ProgressExtents.h"

namespace imagesaver {

namespace {

constexpr double kPi = std::numbers::pi;

// The half-diagonal, rounded up when it has a fractional part, so the disc covers the corners.
// Settled in integers: no floating-point doubt about exact squares such as 320² + 240² = 400².
int SweepRadius(int cx, int cy) {
    const std::int64_t s = std::int64_t{cx} * cx + std::int64_t{cy} * cy;
    auto r = static_cast<std::int64_t>(std::sqrt(static_cast<double>(s)));
    while (r * r > s) --r;
    while ((r + 1) * (r + 1) <= s) ++r;
    return static_cast<int>(r * r < s ? r + 1 : r);
}

template <int Direction> // +1 clockwise, −1 anticlockwise
void Sweep(Bitmap& dest, const Bitmap& src, const TRect& r, int step, int progress) {
    const TProgressExtents e = ProgressExtents(r, step, progress);
    if (e.W <= 0 || e.H <= 0) return;
    const int cx = e.W / 2, cy = e.H / 2;
    const double start = -kPi / 2;
    const double end = Direction * progress * kPi / 50 - kPi / 2;
    // One arc point per percent: the sector spans (Progress − 1)·3.6°.
    RevealRegion(dest, src, SectorRegion(cx, cy, SweepRadius(cx, cy), start, end, progress));
}

void RevealTurned(Bitmap& dest, const Bitmap& src, std::span<TPoint> points, int cx, int cy,
                  int progress) {
    RotatePoints(points, cx, cy, progress * kPi / 50);
    RevealRegion(dest, src, Region::FromPolygon(points));
}

void RotationalRectangle(Bitmap& dest, const Bitmap& src, const TRect& r, int step, int progress) {
    const TProgressExtents e = ProgressExtents(r, step, progress);
    if (e.W <= 0 || e.H <= 0) return;
    const int cx = e.W / 2, cy = e.H / 2, a = e.X / 2, b = e.Y / 2;
    TPoint points[] = {{cx - a, cy - b}, {cx + a, cy - b}, {cx + a, cy + b}, {cx - a, cy + b}};
    RevealTurned(dest, src, points, cx, cy, progress);
}

void RotationalStar(Bitmap& dest, const Bitmap& src, const TRect& r, int step, int progress) {
    const TProgressExtents e = ProgressExtents(r, step, progress);
    if (e.W <= 0 || e.H <= 0) return;
    const int cx = e.W / 2, cy = e.H / 2, a = e.X / 2, b = e.Y / 2;
    TPoint points[] = {{cx - 2 * e.X, cy}, {cx - a, cy - b}, {cx, cy - 2 * e.Y}, {cx + a, cy - b},
                       {cx + 2 * e.X, cy}, {cx + a, cy + b}, {cx, cy + 2 * e.Y}, {cx - a, cy + b}};
    RevealTurned(dest, src, points, cx, cy, progress);
}

constexpr TEffectEntry kTable[] = {
    {143, "Sweep clockwise", Sweep<1>},
    {144, "Sweep anticlockwise", Sweep<-1>},
    {149, "Rotational rectangle", RotationalRectangle},
    {150, "Rotational star", RotationalStar},
};

} // namespace

std::span<const TEffectEntry> TurningEffectTable() {
    return kTable;
}

} // namespace imagesaver
