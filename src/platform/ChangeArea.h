#pragma once

// The area a frame changed, as a few rectangles that together cover every changed pixel.
//
// A frame drawn from the previous one changes spans that may be a few pixels wide and number in
// the tens of thousands (the bar and speckle styles); a window repainting them one by one would
// spend more on each rectangle than on its pixels, and one rectangle around them all is often
// the whole picture (a ring, two columns far apart). So the rows are taken in groups of kRows:
// within a group the changed spans of all its rows are united, spans fewer than kJoin pixels
// apart joined, and each run is one rectangle from the group's first changed row to its last.
// A rectangle with the same columns as one of the group above, and touching it, extends that
// one instead.
//
// Invariant: every pixel of every span added lies in one of the rectangles; every rectangle
// lies within the bounds of the spans added (the union of the bands' rows and spans' columns).

#include <cstddef>
#include <span>
#include <vector>

#include "platform/Rect.h"

namespace imagesaver {

struct ColumnSpan {
    int X0, X1; // [X0, X1)
};

class ChangeArea {
public:
    static constexpr int kRows = 32;
    static constexpr int kJoin = 256;

    // The spans of one band, rows [top, bottom), each list sorted by x and disjoint. Bands come
    // from the top down and do not overlap.
    void AddBand(int top, int bottom, std::span<const ColumnSpan> a,
                 std::span<const ColumnSpan> b = {});
    // The rectangles, top to bottom; the area is empty afterwards.
    std::vector<TRect> Take();

private:
    void AddToGroup(std::span<const ColumnSpan> a, std::span<const ColumnSpan> b);
    void CloseGroup();

    int group_ = 0;     // the group being collected, when open_
    bool open_ = false; // a group is being collected
    int top_ = 0, bottom_ = 0;
    std::vector<ColumnSpan> runs_, merged_;
    std::vector<TRect> rects_;
    std::vector<std::size_t> above_, here_; // rects_ of the group above, and of this one
};

} // namespace imagesaver
