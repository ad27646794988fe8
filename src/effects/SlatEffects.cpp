// Blinds, rectangles and rectangular shred (136..142, 145..148): the incoming picture shows
// through a union of rectangles laid out on a regular pitch, built once and revealed once.
//
// Degenerate pitches. Z is 0 when the longer side times Step is below 45; the pitches W div Z,
// H div Z and the shred's grid are then undefined, and a row or grid that depends on them adds
// nothing. A pitch of 0 (Z larger than the divided side, or X or Y still 0 on a tiny or very
// elongated picture) gives an empty start rectangle, and SlatRow ends such a row at once. So a
// frame whose every row is undefined or empty shows the outgoing image; in the rectangle
// effects the defined row still draws when only the other one is undefined.

#include <algorithm>
#include <vector>

#include "effects/EffectFamily.h"
#include "effects/Primitives.h"
#include "frames/ProgressExtents.h"

namespace imagesaver {

namespace {

using B = TSlatBound;

// Slats of the plain blinds: a fixed pitch of the side divided by Z, each slat widening from 0
// to the full pitch.
void VerticalBlindSlats(RegionBuilder& out, const TProgressExtents& e, int progress) {
    if (e.Z <= 0) return;
    const int p = e.W / e.Z;
    SlatRow(out, {0, 0, (p * progress) / 100, e.H}, {p, 0}, B::LeftBelowWidth, e.W, e.H);
}
void HorizontalBlindSlats(RegionBuilder& out, const TProgressExtents& e, int progress) {
    if (e.Z <= 0) return;
    const int p = e.H / e.Z;
    SlatRow(out, {0, 0, e.W, (p * progress) / 100}, {0, p}, B::TopBelowHeight, e.W, e.H);
}

// Slats of the uneven blinds: the progress extent is the pitch, so pitch and slat both grow.
void SlatsFromLeft(RegionBuilder& out, const TProgressExtents& e, int progress) {
    SlatRow(out, {0, 0, (e.X * progress) / 100, e.H}, {e.X, 0}, B::LeftBelowWidth, e.W, e.H);
}
void SlatsFromRight(RegionBuilder& out, const TProgressExtents& e, int progress) {
    SlatRow(out, {e.W - (e.X * progress) / 100, 0, e.W, e.H}, {-e.X, 0}, B::RightNotNegative, e.W,
            e.H);
}
void SlatsFromTop(RegionBuilder& out, const TProgressExtents& e, int progress) {
    SlatRow(out, {0, 0, e.W, (e.Y * progress) / 100}, {0, e.Y}, B::TopBelowHeight, e.W, e.H);
}
void SlatsFromBottom(RegionBuilder& out, const TProgressExtents& e, int progress) {
    SlatRow(out, {0, e.H - (e.Y * progress) / 100, e.W, e.H}, {0, -e.Y}, B::BottomNotNegative, e.W,
            e.H);
}

// Bands centred in their pitch cells, 2t thick with t = (P·Progress) div 200.
void HorizontalBands(RegionBuilder& out, const TProgressExtents& e, int progress) {
    if (e.Z <= 0) return;
    const int p = e.H / e.Z, t = (p * progress) / 200;
    SlatRow(out, {0, p / 2 - t, e.W, p / 2 + t}, {0, p}, B::TopBelowHeight, e.W, e.H);
}
void VerticalBands(RegionBuilder& out, const TProgressExtents& e, int progress) {
    if (e.Z <= 0) return;
    const int p = e.W / e.Z, t = (p * progress) / 200;
    SlatRow(out, {p / 2 - t, 0, p / 2 + t, e.H}, {p, 0}, B::LeftBelowWidth, e.W, e.H);
}

// Intervals [k·pitch − half, k·pitch + half) for k = 0..n, cut to [0, side) and merged. The
// boxes of the shred all have one size and sit on a product grid, so their union is the product
// of the merged column and row intervals: no box is added twice however dense the grid.
std::vector<std::pair<int, int>> GridSpans(int n, int pitch, int half, int side) {
    std::vector<std::pair<int, int>> spans;
    if (half <= 0) return spans;
    for (int k = 0; k <= n; ++k) {
        const long long centre = static_cast<long long>(k) * pitch;
        const int lo = static_cast<int>(std::max<long long>(centre - half, 0));
        const int hi = static_cast<int>(std::min<long long>(centre + half, side));
        if (lo >= hi) {
            if (centre - half >= side) break; // centres only grow
            continue;
        }
        if (!spans.empty() && lo <= spans.back().second)
            spans.back().second = std::max(spans.back().second, hi);
        else
            spans.emplace_back(lo, hi);
    }
    return spans;
}

void ShredBoxes(RegionBuilder& out, const TProgressExtents& e) {
    if (e.Z <= 0) return;
    const int hx = e.X / e.Z, hy = e.Y / e.Z;
    const int n = e.Z > 1 ? e.Z / 2 : e.Z;
    const int sx = e.W / n, sy = e.H / n;
    const auto columns = GridSpans(n, sx, hx, e.W);
    const auto rows = GridSpans(n, sy, hy, e.H);
    for (const auto& [top, bottom] : rows)
        for (const auto& [left, right] : columns) out.Add({left, top, right, bottom});
}

using RowsProc = void (*)(RegionBuilder&, const TProgressExtents&, int);

template <RowsProc... Rows>
void Reveal(Bitmap& dest, const Bitmap& src, const TRect& r, int step, int progress) {
    const TProgressExtents e = ProgressExtents(r, step, progress);
    if (e.W <= 0 || e.H <= 0) return;
    RegionBuilder builder;
    (Rows(builder, e, progress), ...);
    RevealRegion(dest, src, builder.Build());
}

void Shred(Bitmap& dest, const Bitmap& src, const TRect& r, int step, int progress) {
    const TProgressExtents e = ProgressExtents(r, step, progress);
    if (e.W <= 0 || e.H <= 0) return;
    RegionBuilder builder;
    ShredBoxes(builder, e);
    RevealRegion(dest, src, builder.Build());
}

constexpr TEffectEntry kTable[] = {
    {136, "Blind vertically", Reveal<VerticalBlindSlats>},
    {137, "Blind horizontally", Reveal<HorizontalBlindSlats>},
    {138, "Uneven blind from left", Reveal<SlatsFromLeft>},
    {139, "Uneven blind from right", Reveal<SlatsFromRight>},
    {140, "Uneven blind from top", Reveal<SlatsFromTop>},
    {141, "Uneven blind from bottom", Reveal<SlatsFromBottom>},
    {142, "Rectangular shred", Shred},
    {145, "Rectangles apear from left and disapear to right",
     Reveal<HorizontalBands, SlatsFromLeft>},
    {146, "Rectangles apear from right and disapear to left",
     Reveal<HorizontalBands, SlatsFromRight>},
    {147, "Rectangles apear from up and disapear to bottom", Reveal<VerticalBands, SlatsFromTop>},
    {148, "Rectangles apear from bottom and disapear to up",
     Reveal<VerticalBands, SlatsFromBottom>},
};

} // namespace

std::span<const TEffectEntry> SlatEffectTable() {
    return kTable;
}

} // namespace imagesaver
