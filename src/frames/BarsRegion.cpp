#include "frames/BarsRegion.h"

namespace imagesaver {

namespace {

// The rows; the columns are the same with the axes exchanged, so one routine serves both
// through the transposing Add.
template <typename AddFn> void AddBars(int a, int w, int h, int e, int kind, AddFn add) {
    if (kind == 0) return;
    if (a > w) {
        // Second half: every bar between is full, the others grow from the opposite side.
        for (int i = 5; i < h + 5; i += 10) {
            add(TRect{0, i - 5, w, i});
            if (kind == 1 || kind == 4) add(TRect{2 * w - a, i, w, i + 5});
            if (kind == 2 || kind == 5) add(TRect{0, i, a - w, i + 5});
        }
        return;
    }
    if (a + e > w) a = w; // the bars snap to full width
    for (int i = 0; i < h + 5; i += 10) {
        if (kind == 1 || kind == 5) add(TRect{w - a, i, w, i + 5});
        if (kind == 2 || kind == 4) add(TRect{0, i, a, i + 5});
        if (kind == 3) {
            add(TRect{w - a, i, w, i + 5});
            add(TRect{0, i + 5, a, i + 10});
        }
    }
}

} // namespace

Region BarsRegion(int A, int B, int W, int H, int E, int Kh, int Kv) {
    // Rows and columns are built apart and united once: each alone is a handful of bands, while
    // their union is a grid of many short bands, which one set operation produces directly.
    RegionBuilder rows;
    AddBars(A, W, H, E, Kh, [&](const TRect& r) { rows.Add(r); });
    RegionBuilder columns;
    AddBars(B, H, W, E, Kv, [&](const TRect& r) {
        columns.Add(TRect{r.Top, r.Left, r.Bottom, r.Right});
    });
    Region result = rows.Build();
    if (columns.Count() > 0) result.Union(columns.Build());
    return result;
}

} // namespace imagesaver
