/*
 * Builds the shred and fleck regions from rectangles handed to RowsAndColumns, which runs one
 * run-adding routine for the rows and then, with the axes exchanged, for the columns. Both
 * routines draw from the process-wide generator, so the pattern depends on its state and on the
 * exact order of the draws, and the rows are drawn before the columns.
 */
#include "frames/RaggedRegions.h"

#include <algorithm>

#include "frames/RowsAndColumns.h"
#include "platform/Random.h"

namespace imagesaver {

namespace {

// The rows; the columns are the same with the axes exchanged. The draws are sequenced
// explicitly: their order is part of the observable pattern.
template <typename AddFn> void AddShreds(int a, int w, int h, int kind, AddFn add) {
    if (kind == 0) return;
    // c bounds the jag and becomes 0 once the extent a reaches the side w. Two draws with the same
    // bound are subtracted, so the jag is centred on no change.
    const int c = a < w ? w / 7 : 0;
    const int w2 = w / 2;
    // Bands start every 5 pixels but are 5 + h % 5 tall, so the last one reaches past h. With h =
    // 23 the bands start at 0, 5, …, 20 and the last covers 20..28.
    const int extra = 5 + h % 5;
    for (int off = 0; off < h; off += 5) {
        const int b = off + extra;
        switch (kind) {
        case 1: {
            const int r1 = Random(c);
            const int r2 = Random(c);
            add(TRect{w - a + r1 - r2, off, w, b});
            break;
        }
        case 2: {
            const int r1 = Random(c);
            const int r2 = Random(c);
            add(TRect{0, off, a + r1 - r2, b});
            break;
        }
        case 3: {
            const int r1 = Random(c);
            const int r2 = Random(c);
            add(TRect{(w - a + r1 - r2) / 2, off, w2, b});
            const int r3 = Random(c);
            const int r4 = Random(c);
            add(TRect{w2, off, (w + a + r3 - r4) / 2, b});
            break;
        }
        case 4: {
            const int r1 = Random(c);
            const int r2 = Random(c);
            add(TRect{w - (a + r1 - r2) / 2, off, w, b});
            const int r3 = Random(c);
            const int r4 = Random(c);
            add(TRect{0, off, (a + r3 - r4) / 2, b});
            break;
        }
        default: return;
        }
    }
}

// The rows; the columns are the same with the axes exchanged.
template <typename AddFn> void AddSpeckles(int a, int w, int h, int kind, AddFn add) {
    if (kind != 1 && kind != 2) return;
    // e is the depth ahead of the edge that can hold speckles, a tenth of the side. n cells of
    // size f fit in it, and the nearest t of them get the higher odds. For w = 400: e = 40, f = 2,
    // n = 20, t = 15.
    const int e = a < w ? w / 10 : 0;
    const int f = std::max(e / 20, 2); // the speckle size; never 0, so the strips advance
    const int n = e / f;
    const int t = ((3 * e) / f) / 4;
    for (int y = 0; y < h; y += f / 2) {
        if (kind == 1) {
            add(TRect{w - a, y, w, y + f});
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

Region ShredRegion(int A, int B, int W, int H, int Kh, int Kv) {
    // AddShreds is a template, so a generic lambda wraps it for the two differently typed add
    // callbacks.
    return RowsAndColumns([](int a, int w, int h, int k, auto add) { AddShreds(a, w, h, k, add); },
                          A, B, W, H, Kh, Kv);
}

Region FleckedRegion(int A, int B, int W, int H, int Kh, int Kv) {
    return RowsAndColumns(
        [](int a, int w, int h, int k, auto add) { AddSpeckles(a, w, h, k, add); }, A, B, W, H, Kh,
        Kv);
}

} // namespace imagesaver
