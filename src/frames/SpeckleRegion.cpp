/*
 * Builds the speckle region: a solid strip of the extent along each row, and then each column,
 * with random squares scattered ahead of its edge.
 */
#include "frames/SpeckleRegion.h"

#include <algorithm>

#include "frames/RowsAndColumns.h"
#include "platform/Random.h"

namespace imagesaver {

namespace {

// The rows; the columns are the same with the axes exchanged.
template <typename AddFn> void AddSpeckles(int a, int w, int h, int kind, AddFn add) {
    if (kind != 1 && kind != 2) return;
    const int e = a < w ? w / 10 : 0;
    const int f = std::max(e / 20, 2); // the speckle size; never 0, so the strips advance
    const int n = e / f;
    const int t = ((3 * e) / f) / 4;
    // Strips of height f start every f / 2 pixels, so each overlaps the next by half.
    for (int y = 0; y < h; y += f / 2) {
        if (kind == 1) {
            add(TRect{w - a, y, w, y + f});
            // Draws run from the farthest cell to the nearest. At a >= w, e and n are 0 and only
            // the solid strips remain.
            for (int i = n; i >= 1; --i) {
                if (Random(i) <= (i <= t ? 1 : 0)) {
                    const int left = w - a - f * i;
                    add(TRect{left, y, left + f, y + f});
                }
            }
        } else {
            add(TRect{0, y, a, y + f});
            for (int i = n; i >= 1; --i) {
                if (Random(i) <= (i <= t ? 1 : 0)) add(TRect{a + f * i - f, y, a + f * i, y + f});
            }
        }
    }
}

} // namespace

Region SpeckleRegion(int A, int B, int W, int H, int Kh, int Kv) {
    return RowsAndColumns(
        [](int a, int w, int h, int k, auto add) { AddSpeckles(a, w, h, k, add); }, A, B, W, H, Kh,
        Kv);
}

} // namespace imagesaver
