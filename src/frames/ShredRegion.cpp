/*
 * Builds the shred region: bands along the rows and then along the columns, whose ends are jagged
 * by pairs of draws from the process-wide generator.
 */
#include "frames/ShredRegion.h"

#include "frames/RowsAndColumns.h"
#include "platform/Random.h"

namespace imagesaver {

namespace {

// The rows; the columns are the same with the axes exchanged. The draws are sequenced
// explicitly: their order is part of the observable pattern.
template <typename AddFn> void AddShreds(int a, int w, int h, int kind, AddFn add) {
    if (kind == 0) return;
    const int c = a < w ? w / 7 : 0;
    const int w2 = w / 2;
    // Each band is 5 + h % 5 tall although bands start 5 apart, so neighbours overlap by h % 5
    // rows and the last band ends at or past h.
    const int extra = 5 + h % 5;
    for (int off = 0; off < h; off += 5) {
        const int b = off + extra;
        switch (kind) {
        case 1: {
            // The draws are separate statements because the order in which the operands of one
            // expression are evaluated is unspecified.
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

} // namespace

Region ShredRegion(int A, int B, int W, int H, int Kh, int Kv) {
    // The generic lambda lets the template AddShreds take either of the two add callbacks.
    return RowsAndColumns([](int a, int w, int h, int k, auto add) { AddShreds(a, w, h, k, add); },
                          A, B, W, H, Kh, Kv);
}

} // namespace imagesaver
