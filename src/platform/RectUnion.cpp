#include "platform/RectUnion.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <emmintrin.h>

// Two sweeps from top to bottom; between two consecutive distinct horizontal edges the set of
// rectangles crossing the band is constant, so each band's spans are the union of that set.
//
// The active sweep keeps the set as a list sorted by left edge and merges it anew for every
// band: it costs the rectangles alive in each band, which is little when a band holds a few.
//
// The coverage sweep cuts the x axis at the distinct left and right edges into elementary
// intervals; each counts the rectangles covering it in the current band, and one bit per
// interval says whether that count is above zero. A rectangle adds one to its intervals where
// it starts and takes one away where it ends, and a band's spans are the runs of set bits, read
// a word at a time. It costs the intervals each rectangle covers, twice, plus a word per 64
// intervals for each band, however many rectangles are alive: the shred styles keep hundreds of
// columns alive over hundreds of bands whose spans barely change.
//
// Both costs are known before sweeping (the bands a rectangle crosses and the intervals it
// covers are differences of ranks), and the cheaper sweep is taken. Either way a band whose spans
// repeat the band just above it extends that band (coalescing).
//
// The sweeps run once a frame for the region styles, so their working arrays are kept from call
// to call on each thread: a 4K shred region would otherwise take fresh pages for megabytes of
// them every frame.

namespace imagesaver {

namespace {

using Word = std::uint64_t;
constexpr int kWordBits = 64;

// Orders and ranks over a range of coordinates this much wider than the number of values are
// found by counting over the range instead of by sorting.
bool CountingPays(std::int64_t range, std::size_t values) {
    return range <= 4 * static_cast<std::int64_t>(values) + 4096;
}

// The distinct values of one coordinate of the rectangles (left and right, or top and bottom),
// sorted, and the rank of each among them: through a table indexed by the value when the values
// lie close together (pictures), by binary search otherwise.
class Distinct {
public:
    template <typename Low, typename High>
    void Build(const std::vector<TRect>& rects, Low low, High high) {
        int lo = INT_MAX, hi = INT_MIN;
        for (const TRect& r : rects) {
            lo = std::min(lo, low(r));
            hi = std::max(hi, high(r));
        }
        lo_ = lo;
        values_.clear();
        table_.clear();
        const std::int64_t range = std::int64_t{hi} - lo + 1;
        if (CountingPays(range, rects.size())) {
            // Mark the values present, then number them in order.
            table_.assign(static_cast<std::size_t>(range), 0);
            for (const TRect& r : rects) {
                table_[static_cast<std::size_t>(low(r) - lo)] = 1;
                table_[static_cast<std::size_t>(high(r) - lo)] = 1;
            }
            std::uint32_t rank = 0;
            for (std::size_t v = 0; v < table_.size(); ++v) {
                if (table_[v] == 0) continue;
                table_[v] = rank++;
                values_.push_back(lo + static_cast<int>(v));
            }
            return;
        }
        for (const TRect& r : rects) {
            values_.push_back(low(r));
            values_.push_back(high(r));
        }
        std::sort(values_.begin(), values_.end());
        values_.erase(std::unique(values_.begin(), values_.end()), values_.end());
    }
    std::uint32_t Of(int v) const {
        if (!table_.empty()) return table_[static_cast<std::size_t>(v - lo_)];
        return static_cast<std::uint32_t>(std::lower_bound(values_.begin(), values_.end(), v) -
                                          values_.begin());
    }
    int At(std::uint32_t rank) const { return values_[rank]; }
    std::uint32_t Count() const { return static_cast<std::uint32_t>(values_.size()); }

private:
    std::vector<int> values_;
    std::vector<std::uint32_t> table_;
    int lo_ = 0;
};

struct Active {
    int Left;
    int Right;
    int Bottom;
};

struct Scratch {
    std::vector<TRect> Live;
    Distinct Xs, Ys;
    std::vector<std::uint32_t> From, To; // every rectangle's elementary intervals [From, To)
    std::vector<std::uint32_t> Starts, Ends, Buckets;
    std::vector<std::uint32_t> Count;
    std::vector<Word> Covered;
    std::vector<Active> Alive, Merged;
};

// The rectangles' indices ordered by key (their tops, or their bottoms), stably.
template <typename Key> void Order(Scratch& s, std::vector<std::uint32_t>& order, Key key) {
    const auto n = static_cast<std::uint32_t>(s.Live.size());
    order.resize(n);
    bool sorted = true;
    int lo = INT_MAX, hi = INT_MIN;
    for (std::uint32_t i = 0; i < n; ++i) {
        const int k = key(s.Live[i]);
        if (i > 0 && k < key(s.Live[i - 1])) sorted = false;
        lo = std::min(lo, k);
        hi = std::max(hi, k);
    }
    // Builders usually hand their rectangles over in order already.
    if (sorted) {
        for (std::uint32_t i = 0; i < n; ++i) order[i] = i;
        return;
    }
    const std::int64_t range = std::int64_t{hi} - lo + 1;
    if (!CountingPays(range, n)) {
        for (std::uint32_t i = 0; i < n; ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            return key(s.Live[a]) < key(s.Live[b]);
        });
        return;
    }
    s.Buckets.assign(static_cast<std::size_t>(range) + 1, 0);
    for (const TRect& r : s.Live) ++s.Buckets[static_cast<std::size_t>(key(r) - lo) + 1];
    for (std::size_t b = 1; b < s.Buckets.size(); ++b) s.Buckets[b] += s.Buckets[b - 1];
    for (std::uint32_t i = 0; i < n; ++i)
        order[s.Buckets[static_cast<std::size_t>(key(s.Live[i]) - lo)]++] = i;
}

// Ends the band just written from out[start] on: when it touches the band written before it
// (from bandStart) and has the same spans, that band is extended over it instead.
void CloseBand(std::vector<TRect>& out, std::size_t start, std::size_t& bandStart) {
    if (out.size() == start) return;
    const int top = out[start].Top, bottom = out[start].Bottom;
    const bool touches = start > 0 && out[start - 1].Bottom == top;
    if (touches && out.size() - start == start - bandStart &&
        std::equal(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(),
                   out.begin() + static_cast<std::ptrdiff_t>(bandStart),
                   [](const TRect& l, const TRect& r) {
                       return l.Left == r.Left && l.Right == r.Right;
                   })) {
        for (std::size_t i = bandStart; i < start; ++i) out[i].Bottom = bottom;
        out.resize(start);
    } else {
        bandStart = start;
    }
}

// The mask of the bits of word w that lie in the intervals [from, to).
Word MaskIn(std::size_t w, std::uint32_t from, std::uint32_t to) {
    const std::size_t first = w * kWordBits;
    const Word low = from <= first ? ~Word{0} : ~Word{0} << (from - first);
    const Word high = to >= first + kWordBits ? ~Word{0} : (Word{1} << (to - first)) - 1;
    return low & high;
}

// Which of the 64 counts from `counts` on are above zero, as the bits of a word.
Word NonZero(const std::uint32_t* counts) {
    const __m128i zero = _mm_setzero_si128();
    Word zeros = 0;
    for (int k = 0; k < kWordBits; k += 4) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(counts + k));
        const int bits = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(c, zero)));
        zeros |= static_cast<Word>(bits) << k;
    }
    return ~zeros;
}

// The first interval at or after p whose bit is `set`, or limit when there is none before it.
std::uint32_t NextBit(const std::vector<Word>& words, std::uint32_t p, bool set,
                      std::uint32_t limit) {
    if (p >= limit) return limit;
    std::size_t w = p / kWordBits;
    const Word flip = set ? 0 : ~Word{0};
    Word bits = (words[w] ^ flip) & (~Word{0} << (p % kWordBits));
    while (bits == 0) {
        if (++w == words.size()) return limit;
        bits = words[w] ^ flip;
    }
    return std::min(limit, static_cast<std::uint32_t>(w * kWordBits) +
                               static_cast<std::uint32_t>(std::countr_zero(bits)));
}

void CoverageSweep(Scratch& s, std::vector<TRect>& out) {
    const std::vector<TRect>& live = s.Live;
    Order(s, s.Starts, [](const TRect& r) { return r.Top; });
    Order(s, s.Ends, [](const TRect& r) { return r.Bottom; });
    const std::uint32_t intervals = s.Xs.Count() - 1;
    const std::size_t words = intervals / kWordBits + 1;
    s.Count.assign(words * kWordBits, 0);
    s.Covered.assign(words, 0);
    // Every interval a rectangle starts over is covered; where one ends, those whose count
    // falls to zero are not.
    const auto add = [&](std::uint32_t i) {
        const std::uint32_t from = s.From[i], to = s.To[i];
        for (std::uint32_t x = from; x < to; ++x) ++s.Count[x];
        for (std::size_t w = from / kWordBits; w * kWordBits < to; ++w)
            s.Covered[w] |= MaskIn(w, from, to);
    };
    const auto remove = [&](std::uint32_t i) {
        const std::uint32_t from = s.From[i], to = s.To[i];
        for (std::uint32_t x = from; x < to; ++x) --s.Count[x];
        for (std::size_t w = from / kWordBits; w * kWordBits < to; ++w)
            s.Covered[w] = NonZero(&s.Count[w * kWordBits]);
    };

    std::size_t bandStart = 0;
    std::size_t nextStart = 0, nextEnd = 0;
    const std::size_t n = live.size();
    while (nextEnd < n) {
        // Every edge at this y: the rectangles ending here leave, those starting here enter.
        int top = live[s.Ends[nextEnd]].Bottom;
        if (nextStart < n) top = std::min(top, live[s.Starts[nextStart]].Top);
        while (nextEnd < n && live[s.Ends[nextEnd]].Bottom == top) remove(s.Ends[nextEnd++]);
        while (nextStart < n && live[s.Starts[nextStart]].Top == top) add(s.Starts[nextStart++]);
        if (nextStart == nextEnd) continue; // nothing alive down to the next start
        int bottom = live[s.Ends[nextEnd]].Bottom;
        if (nextStart < n) bottom = std::min(bottom, live[s.Starts[nextStart]].Top);
        const std::size_t start = out.size();
        for (std::uint32_t from = NextBit(s.Covered, 0, true, intervals); from < intervals;) {
            const std::uint32_t to = NextBit(s.Covered, from, false, intervals);
            out.push_back({s.Xs.At(from), top, s.Xs.At(to), bottom});
            from = NextBit(s.Covered, to, true, intervals);
        }
        CloseBand(out, start, bandStart);
    }
}

void ActiveSweep(Scratch& s, std::vector<TRect>& out) {
    std::vector<TRect>& byTop = s.Live;
    const auto topThenLeft = [](const TRect& a, const TRect& b) {
        return a.Top < b.Top || (a.Top == b.Top && a.Left < b.Left);
    };
    if (!std::is_sorted(byTop.begin(), byTop.end(), topThenLeft))
        std::sort(byTop.begin(), byTop.end(), topThenLeft);
    std::vector<Active>& active = s.Alive;
    std::vector<Active>& merged = s.Merged;
    active.clear();
    std::size_t next = 0;
    std::size_t bandStart = 0;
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
        CloseBand(out, start, bandStart);
        top = bottom;
    }
}

} // namespace

std::vector<TRect> BandedUnion(std::span<const TRect> rects) {
    std::vector<TRect> out;
    BandedUnion(rects, out);
    return out;
}

void BandedUnion(std::span<const TRect> rects, std::vector<TRect>& out) {
    out.clear();
    thread_local Scratch s;
    s.Live.clear();
    for (const TRect& r : rects)
        if (!IsRectEmpty(r)) s.Live.push_back(r);
    if (s.Live.empty()) return;
    // What each sweep would cost, in about equal units: the active sweep a merge step for every
    // band every rectangle crosses, the coverage sweep two counts for every interval every
    // rectangle covers, a few steps to place it, and a word per 64 intervals for every band.
    s.Xs.Build(
        s.Live, [](const TRect& r) { return r.Left; }, [](const TRect& r) { return r.Right; });
    s.Ys.Build(
        s.Live, [](const TRect& r) { return r.Top; }, [](const TRect& r) { return r.Bottom; });
    const std::size_t n = s.Live.size();
    s.From.resize(n);
    s.To.resize(n);
    std::uint64_t crossed = 0, covered = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const TRect& r = s.Live[i];
        s.From[i] = s.Xs.Of(r.Left);
        s.To[i] = s.Xs.Of(r.Right);
        covered += s.To[i] - s.From[i];
        crossed += s.Ys.Of(r.Bottom) - s.Ys.Of(r.Top);
    }
    const std::uint64_t coverageCost =
        2 * covered + 16 * n + std::uint64_t{s.Ys.Count()} * (s.Xs.Count() / kWordBits + 1);
    const std::uint64_t activeCost = 4 * crossed;
    if (coverageCost < activeCost)
        CoverageSweep(s, out);
    else
        ActiveSweep(s, out);
}

} // namespace imagesaver
