#pragma once

#include "platform/Region.h"

namespace imagesaver {

// Bars 5 pixels thick on a 10-pixel pitch. A and B are the horizontal and vertical extents
// (values above W or H mean the second half of a two-pass style), E the snap distance, Kh and
// Kv the kinds of the rows and of the columns: 0 none, 1 from the right or bottom, 2 from the
// left or top, 3 alternate bars from both sides, 4 every other bar from the left or top then
// the rest from the right or bottom, 5 the reverse of 4.
Region BarsRegion(int A, int B, int W, int H, int E, int Kh, int Kv);

} // namespace imagesaver
