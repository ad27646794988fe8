/*
 * Scatters random overlapping squares over the picture on a grid.
 */
#include "frames/RandomSquaresRegion.h"

#include <algorithm>

#include "platform/Random.h"

namespace imagesaver {

Region RandomSquaresRegion(int W, int H, int p) {
    // With 800 × 600 at p = 30: d = 12 + 3 = 15.
    const int d = std::max(std::min(W, H) / 50 + p / 10, 1);
    RegionBuilder builder;
    for (int x = 0; x < W; x += d)
        for (int y = 0; y < H; y += d)
            if (Random(100) < p) builder.Add(TRect{x - d, y - d, x + d, y + d});
    return builder.Build();
}

} // namespace imagesaver
