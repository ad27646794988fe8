#pragma once

// The regions whose edge is ragged by draws from the process-wide generator, built row by row
// (and column by column with the axes exchanged).

#include "platform/Region.h"

namespace imagesaver {

// Bands 5 pixels apart whose ends are jagged by draws from the process-wide generator. A and B
// are the horizontal and vertical extents; Kh and Kv the kinds of the rows and of the columns:
// 0 none, 1 from the right or bottom, 2 from the left or top, 3 out from the middle, 4 in to
// the middle. Once an extent reaches its side the jag is 0 and the edges are exact.
Region ShredRegion(int A, int B, int W, int H, int Kh, int Kv);

// A solid part of extent A (rows, Kh) or B (columns, Kv) plus random squares ahead of its edge;
// kinds 1 from the right or bottom, 2 from the left or top, 0 none. A square i cells ahead is
// added with probability 1/i (2/i for the nearer cells).
Region FleckedRegion(int A, int B, int W, int H, int Kh, int Kv);

} // namespace imagesaver
