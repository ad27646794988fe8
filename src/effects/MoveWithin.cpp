#include "effects/MoveWithin.h"

#include <cstring>
#include <vector>

#include "platform/Blit.h"

namespace imagesaver {

namespace {

bool Inside(const TRect& r, const Bitmap& b) {
    return r.Left >= 0 && r.Top >= 0 && r.Right <= b.Width() && r.Bottom <= b.Height() &&
           !IsRectEmpty(r);
}

// Rows keep their vertical place: each row moves on its own, through a one-row buffer, so the
// platform's stretching decides the sampling exactly as it would for the whole rectangle.
void MoveAlongRows(Bitmap& b, const TRect& to, const TRect& from) {
    const int fromW = RectWidth(from), toW = RectWidth(to);
    if (fromW == toW) {
        for (int y = to.Top; y < to.Bottom; ++y) {
            Pixel* row = b.Row(y);
            std::memmove(row + to.Left, row + from.Left, sizeof(Pixel) * static_cast<std::size_t>(toW));
        }
        return;
    }
    Bitmap buffer(fromW, 1);
    for (int y = to.Top; y < to.Bottom; ++y) {
        std::memcpy(buffer.Data(), b.Row(y) + from.Left, sizeof(Pixel) * static_cast<std::size_t>(fromW));
        StretchCopy(b, to.Left, y, toW, 1, buffer, 0, 0, fromW, 1);
    }
}

// Whole rows move up or down. Which source row feeds each destination row is learnt from the
// platform's own stretching of a numbered column, so the sampling is exactly StretchRect's; the
// rows are then copied in the order that reads every source row before it is overwritten.
// Returns false when no such order exists (the caller then copies through a snapshot).
bool MoveWholeRows(Bitmap& b, const TRect& to, const TRect& from) {
    const int fromH = RectHeight(from), toH = RectHeight(to);
    const std::size_t rowBytes = sizeof(Pixel) * static_cast<std::size_t>(b.Width());
    if (fromH == toH) {
        std::memmove(b.Row(to.Top), b.Row(from.Top), rowBytes * static_cast<std::size_t>(toH));
        return true;
    }
    Bitmap numbered(1, fromH);
    for (int i = 0; i < fromH; ++i) numbered.At(0, i) = kOpaque | static_cast<Pixel>(i);
    Bitmap sampled(1, toH, 0);
    StretchCopy(sampled, 0, 0, 1, toH, numbered, 0, 0, 1, fromH);
    std::vector<int> source(static_cast<std::size_t>(toH));
    for (int i = 0; i < toH; ++i) {
        const Pixel p = sampled.At(0, i);
        if ((p & kOpaque) == 0) return false; // not drawn: leave it to the snapshot path
        source[static_cast<std::size_t>(i)] = from.Top + static_cast<int>(p & 0xffffffu);
    }
    // Moving down, copy bottom-up; moving up, top-down. Check that no row is read after it was
    // written in that order.
    const bool bottomUp = to.Top > from.Top;
    const int first = bottomUp ? toH - 1 : 0, last = bottomUp ? -1 : toH, dir = bottomUp ? -1 : 1;
    for (int i = first; i != last; i += dir) {
        const int dy = to.Top + i, sy = source[static_cast<std::size_t>(i)];
        if (bottomUp ? sy > dy : sy < dy) return false;
    }
    for (int i = first; i != last; i += dir) {
        const int dy = to.Top + i, sy = source[static_cast<std::size_t>(i)];
        if (sy != dy) std::memcpy(b.Row(dy), b.Row(sy), rowBytes);
    }
    return true;
}

} // namespace

void MoveWithin(Bitmap& b, const TRect& to, const TRect& from) {
    // A zero extent draws nothing; a negative one mirrors, which the snapshot path handles.
    if (RectWidth(to) == 0 || RectHeight(to) == 0 || RectWidth(from) == 0 ||
        RectHeight(from) == 0 || b.Empty())
        return;
    if (Inside(to, b) && Inside(from, b)) {
        if (to.Top == from.Top && to.Bottom == from.Bottom) return MoveAlongRows(b, to, from);
        const bool wholeRows = to.Left == 0 && from.Left == 0 && to.Right == b.Width() &&
                               from.Right == b.Width();
        if (wholeRows && MoveWholeRows(b, to, from)) return;
    }
    const Bitmap snapshot = b;
    StretchRect(b, to, snapshot, from);
}

} // namespace imagesaver
