#pragma once

#include "platform/Region.h"

namespace imagesaver {

// A solid part of extent A (rows, Kh) or B (columns, Kv) plus random squares ahead of its edge,
// drawn from the process-wide generator; kinds 1 from the right or bottom, 2 from the left or
// top, 0 none. A square i cells ahead is added with probability 1/i (2/i for the nearer cells).
Region SpeckleRegion(int A, int B, int W, int H, int Kh, int Kv);

} // namespace imagesaver
