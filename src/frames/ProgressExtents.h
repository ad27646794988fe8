#pragma once

// The five measures every frame starts from: the picture's width and height, the part of each
// that corresponds to the progress (taken from the longer side and carried over to the shorter
// one, so that X:Y keeps the picture's aspect), and Z, the longer side times Step / 90, a pitch
// divisor a little larger than what the longer side advances in one frame.

#include "platform/MulDiv.h"
#include "platform/Rect.h"

namespace imagesaver {

struct TProgressExtents {
    int W = 0, H = 0, X = 0, Y = 0, Z = 0;
};

inline constexpr TProgressExtents ProgressExtents(const TRect& r, int step, int progress) {
    TProgressExtents e;
    e.W = RectWidth(r);
    e.H = RectHeight(r);
    if (e.W >= e.H) { // ties count as landscape
        e.X = MulDiv(e.W, progress, 100);
        e.Y = MulDiv(e.X, e.H, e.W);
        e.Z = MulDiv(e.W, step, 90);
    } else {
        e.Y = MulDiv(e.H, progress, 100);
        e.X = MulDiv(e.Y, e.W, e.H);
        e.Z = MulDiv(e.H, step, 90);
    }
    return e;
}

} // namespace imagesaver
