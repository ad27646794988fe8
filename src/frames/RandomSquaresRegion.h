#pragma once

#include "platform/Region.h"

namespace imagesaver {

// Squares of side 2d centred on a d-pitch grid, each present with probability p percent, drawn
// from the process-wide generator column by column; d grows with the picture and the progress.
// No square drawn gives an empty region.
Region RandomSquaresRegion(int W, int H, int p);

} // namespace imagesaver
