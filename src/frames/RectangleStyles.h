#pragma once

// Rectangle styles 1..57: each frame is one to four stretched copies of a rectangle S of the
// incoming picture onto a rectangle D of the frame buffer. The copies before the last are made
// (and invalidated) during the style work; the last one is left to the frame's finish.

#include <array>

#include "frames/ProgressExtents.h"
#include "frames/StyleKind.h"
#include "platform/Rect.h"

namespace imagesaver {

struct TStyleCopy {
    TRect D;              // destination in the frame buffer; may reach outside it
    TRect S;              // source in the incoming picture
    bool MirrorX = false; // the roll copies of 14 and 15 (drawn with StretchFlip)
    bool MirrorY = false; // the roll copies of 31 and 32
};

struct TRectangleCopies {
    std::array<TStyleCopy, 4> Copies{};
    int Count = 0; // 1..4; Copies[Count − 1] is the last copy, left to the finish
    const TStyleCopy& Last() const { return Copies[Count - 1]; }
};

inline constexpr bool IsRectangleStyle(int style) {
    return StyleKindOf(style) == StyleKind::Rectangle;
}

// The copies of rectangle style 1..57 for the frame measures m (W, H, X, Y of the frame).
TRectangleCopies RectangleStyleCopies(int style, const TProgressExtents& m);

} // namespace imagesaver
