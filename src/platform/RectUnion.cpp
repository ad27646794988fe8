#include "platform/RectUnion.h"

#include <algorithm>
#include <climits>

// A sweep from top to bottom: between two consecutive distinct horizontal edges the set of
// rectangles crossing the band is constant, so one band's spans are the merged x intervals of
// that set. The set is kept sorted by left edge, so each band is merged in one linear pass, and
// a band whose spans repeat the band just above it extends that band instead (coalescing).

namespace imagesaver {

namespace {

struct Active {
    int Left;
    int Right;
    int Bottom;
};

} // namespace

std::vector<TRect> BandedUnion(std::span<const TRect> rects) {
    std::vector<TRect> byTop;
    byTop.reserve(rects.size());
    for (const TRect& r : rects)
        if (!IsRectEmpty(r)) byTop.push_back(r);
    if (byTop.empty()) return {};
    // Builders usually hand their rectangles over in order already; checking costs one pass.
    const auto topThenLeft = [](const TRect& a, const TRect& b) {
        return a.Top < b.Top || (a.Top == b.Top && a.Left < b.Left);
    };
    if (!std::is_sorted(byTop.begin(), byTop.end(), topThenLeft))
        std::sort(byTop.begin(), byTop.end(), topThenLeft);

    std::vector<TRect> out;
    std::vector<Active> active, merged;
    std::size_t next = 0;
    std::size_t bandStart = 0; // first rectangle of the last band written
    bool bandOpen = false;     // the last band written ends where the current one starts
    int top = byTop[0].Top;
    for (;;) {
        // The set crossing [top, ...): the survivors of the band above merged with the
        // rectangles starting here, both sorted by left edge, in one pass.
        std::size_t add = next;
        while (add < byTop.size() && byTop[add].Top == top) ++add;
        merged.clear();
        int bottom = INT_MAX; // the nearest edge below: an end of a live rectangle or a start
        std::size_t a = 0, b = next;
        while (a < active.size() || b < add) {
            if (a < active.size() && active[a].Bottom <= top) {
                ++a;
                continue;
            }
            const bool fromActive =
                b == add || (a < active.size() && active[a].Left <= byTop[b].Left);
            const Active item =
                fromActive ? active[a++] : Active{byTop[b].Left, byTop[b].Right, byTop[b].Bottom};
            if (!fromActive) ++b;
            bottom = std::min(bottom, item.Bottom);
            merged.push_back(item);
        }
        next = add;
        std::swap(active, merged);
        if (next < byTop.size()) bottom = std::min(bottom, byTop[next].Top);
        if (active.empty()) {
            if (next == byTop.size()) break;
            top = byTop[next].Top;
            bandOpen = false;
            continue;
        }
        // Merge the intervals into spans.
        const std::size_t start = out.size();
        int left = active[0].Left, right = active[0].Right;
        for (std::size_t i = 1; i < active.size(); ++i) {
            if (active[i].Left <= right) {
                right = std::max(right, active[i].Right);
                continue;
            }
            out.push_back({left, top, right, bottom});
            left = active[i].Left;
            right = active[i].Right;
        }
        out.push_back({left, top, right, bottom});
        if (bandOpen && out.size() - start == start - bandStart &&
            std::equal(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(),
                       out.begin() + static_cast<std::ptrdiff_t>(bandStart),
                       [](const TRect& l, const TRect& r) {
                           return l.Left == r.Left && l.Right == r.Right;
                       })) {
            // Same spans as the band just above: extend it.
            for (std::size_t i = bandStart; i < start; ++i) out[i].Bottom = bottom;
            out.resize(start);
        } else {
            bandStart = start;
        }
        bandOpen = true;
        top = bottom;
    }
    return out;
}

} // namespace imagesaver
