#pragma once

// Geometry shared by the shaped effects: the common last step of every region effect, point
// rotation, circular sectors and rows of slats. Angles are radians; with y pointing down a
// positive angle turns clockwise on the screen.

#include <span>

#include "platform/Bitmap.h"
#include "platform/Region.h"

namespace imagesaver {

// Draws src unscaled at (0, 0) onto dest, changing only the pixels inside region; an empty
// region changes nothing.
void RevealRegion(Bitmap& dest, const Bitmap& src, const Region& region);

// Nearest integer, ties to even; values beyond int's range saturate (a NaN gives 0).
int NearestInt(double v);

// Turns every point about (cx, cy): x' = cx + nearest(dx·cos a − dy·sin a),
// y' = cy + nearest(dx·sin a + dy·cos a).
void RotatePoints(std::span<TPoint> points, int cx, int cy, double angle);

// The polygon through the centre and n arc points at start + k·(end − start)/n, k = 0..n − 1
// (the last one falls one step short of end), filled by the winding rule. n < 2 encloses
// nothing and gives an empty region.
Region SectorRegion(int cx, int cy, int radius, double startAngle, double endAngle, int n);

// Which edge of the moving rectangle ends a row of slats, against the picture's w × h.
enum class TSlatBound {
    LeftBelowWidth,    // moving right: S.Left < W
    TopBelowHeight,    // moving down: S.Top < H
    RightNotNegative,  // moving left: S.Right ≥ 0
    BottomNotNegative, // moving up: S.Bottom ≥ 0
};

// Adds s, then s moved by move, by 2·move, ..., for as long as bound holds (tested before each
// rectangle). A move that does not carry s towards the bound (a pitch of 0, or one pointing the
// wrong way) would repeat the same rectangle forever; the union of those is s itself, so s is
// added once and the row ends.
void SlatRow(RegionBuilder& out, TRect s, TPoint move, TSlatBound bound, int w, int h);
Region SlatRow(const TRect& s, TPoint move, TSlatBound bound, int w, int h);

} // namespace imagesaver
