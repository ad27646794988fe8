#pragma once

#include "platform/Bitmap.h"

namespace imagesaver {

// The angle of the pivot styles at progress p: (100 − p) · π / 200 radians, π/2 at 0 and 0 at
// 100.
double PivotAngle(int p);

// RotateImage of the pivot styles 119..122: every pixel (x, y) of dest takes the incoming
// picture's pixel at
//   (cx + nearest(dx·cos a − dy·sin a), cy + nearest(dx·sin a + dy·cos a)),  dx = x − cx,
//   dy = y − cy, nearest rounding ties to even,
// when that lies inside the picture; other pixels take outside's pixel, or keep dest's when
// outside is null. Angles in [0, π/2] only (the pivot styles' range). Same sizes throughout
// (std::invalid_argument otherwise).
void RotateImage(Bitmap& dest, const Bitmap* outside, const Bitmap& src, int cx, int cy, double a);

} // namespace imagesaver
