/*
 * ChangeArea gathers bands into groups of kRows rows and turns each group into rectangles. AddBand
 * splits a band over the groups it touches, and when the group number changes it closes the open
 * group, so groups are finished in top-down order. AddToGroup unites the band's spans with the
 * group's runs. CloseGroup turns each run into a rectangle, or stretches a matching rectangle from
 * the group just above. Take closes whatever group is still open, hands over the rectangles and
 * resets the state for the next frame.
 */
#include "platform/ChangeArea.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace imagesaver {

namespace {

// Rounds toward negative infinity, unlike the / operator, so rows above zero fall in negative
// groups: FloorDiv(-1, 32) is 0 - 1 = -1, not 0.
int FloorDiv(int a, int b) {
    return a / b - (a % b != 0 && a < 0 ? 1 : 0);
}

} // namespace

void ChangeArea::AddBand(int top, int bottom, std::span<const ColumnSpan> a,
                         std::span<const ColumnSpan> b) {
    if (top >= bottom || (a.empty() && b.empty())) return;
    // A band may cross group lines: with top 30 and bottom 70, first is 0 and last is 69 / 32 = 2,
    // so group 0 gets rows 30..32, group 1 gets 32..64 and group 2 gets 64..70.
    const int first = FloorDiv(top, kRows);
    const int last = FloorDiv(bottom - 1, kRows);
    for (int g = first; g <= last; ++g) {
        if (!open_ || g != group_) {
            if (open_) CloseGroup();
            open_ = true;
            group_ = g;
            // top_ is fixed by the first band of the group, while bottom_ grows with each later
            // band.
            top_ = std::max(top, g * kRows);
            runs_.clear();
        }
        bottom_ = std::min(bottom, (g + 1) * kRows);
        AddToGroup(a, b);
    }
}

// Unites a band's spans with the group's runs, joining what lies closer than kJoin.
void ChangeArea::AddToGroup(std::span<const ColumnSpan> a, std::span<const ColumnSpan> b) {
    merged_.clear();
    std::size_t i = 0, j = 0, k = 0;
    for (;;) {
        int which = -1;
        int x = INT_MAX;
        // A three-way merge by X0. Ties go to runs_, then a, then b, because each test uses a
        // strict less-than.
        if (i < runs_.size() && runs_[i].X0 < x) which = 0, x = runs_[i].X0;
        if (j < a.size() && a[j].X0 < x) which = 1, x = a[j].X0;
        if (k < b.size() && b[k].X0 < x) which = 2, x = b[k].X0;
        if (which < 0) break;
        const ColumnSpan next = which == 0 ? runs_[i++] : which == 1 ? a[j++] : b[k++];
        if (next.X0 >= next.X1) continue;
        // Using long long keeps the subtraction from overflowing. Overlapping spans give a gap of
        // zero or less and are always joined; [0, 10) followed by X0 = 200 is a gap of 190, under
        // 256, so they also join.
        if (!merged_.empty() && static_cast<long long>(next.X0) - merged_.back().X1 < kJoin)
            merged_.back().X1 = std::max(merged_.back().X1, next.X1);
        else
            merged_.push_back(next);
    }
    std::swap(runs_, merged_);
}

void ChangeArea::CloseGroup() {
    here_.clear();
    for (const ColumnSpan& run : runs_) {
        // A rectangle of the group above touches this run only if its Bottom equals this group's
        // top_ and its columns are exactly the same.
        const auto match = std::find_if(above_.begin(), above_.end(), [&](std::size_t at) {
            const TRect& r = rects_[at];
            return r.Left == run.X0 && r.Right == run.X1 && r.Bottom == top_;
        });
        if (match != above_.end()) {
            rects_[*match].Bottom = bottom_;
            here_.push_back(*match);
        } else {
            here_.push_back(rects_.size());
            rects_.push_back(TRect{run.X0, top_, run.X1, bottom_});
        }
    }
    // This group's rectangles become the candidates that the next group may extend.
    std::swap(above_, here_);
    open_ = false;
}

std::vector<TRect> ChangeArea::Take() {
    if (open_) CloseGroup();
    // Clearing above_ keeps the first group of the next frame from extending this frame's
    // rectangles.
    above_.clear();
    return std::exchange(rects_, {});
}

} // namespace imagesaver
