/*
 * Checks that ChangeArea turns bands of column spans into a short list of rectangles that covers
 * every changed pixel exactly once. Each test feeds bands through AddBand and collects the result
 * with Take. ExpectCovers then checks that every span pixel is in some rectangle, and that no
 * rectangle is empty, overlaps another or lies outside the spans' overall bounds. Fixed shapes
 * also cap the rectangle count, and a seeded random run covers mixed input.
 */
#include "platform/ChangeArea.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace imagesaver {
namespace {

// One band: rows Top up to but not including Bottom, with its two span lists passed as AddBand's
// two list arguments.
struct Band {
    int Top, Bottom;
    std::vector<ColumnSpan> A, B;
};

std::vector<TRect> AreaOf(const std::vector<Band>& bands) {
    ChangeArea area;
    for (const Band& b : bands) area.AddBand(b.Top, b.Bottom, b.A, b.B);
    return area.Take();
}

bool Inside(const std::vector<TRect>& rects, int x, int y) {
    return std::any_of(rects.begin(), rects.end(),
                       [&](const TRect& r) { return PointInRect(r, x, y); });
}

// Every pixel of every span is covered, nothing lies outside the spans' bounds, and no two
// rectangles overlap (a window would repaint a pixel twice).
void ExpectCovers(const std::vector<Band>& bands, const std::vector<TRect>& rects,
                  const std::string& what) {
    // Starts inverted so the first real span sets it; with no spans it stays inverted, so any
    // rectangle at all fails the bounds check and empty input must yield none.
    TRect bounds{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const Band& b : bands)
        for (const auto* list : {&b.A, &b.B})
            for (const ColumnSpan& s : *list) {
                // Zero-width spans like {5, 5} and zero-height bands like rows 10 to 10 hold no
                // pixels and must not widen the bounds.
                if (s.X0 >= s.X1 || b.Top >= b.Bottom) continue;
                bounds = {std::min(bounds.Left, s.X0), std::min(bounds.Top, b.Top),
                          std::max(bounds.Right, s.X1), std::max(bounds.Bottom, b.Bottom)};
                for (int y = b.Top; y < b.Bottom; ++y)
                    for (int x = s.X0; x < s.X1; ++x)
                        ASSERT_TRUE(Inside(rects, x, y)) << what << ": " << x << "," << y;
            }
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const TRect& r = rects[i];
        ASSERT_FALSE(IsRectEmpty(r)) << what;
        ASSERT_TRUE(r.Left >= bounds.Left && r.Top >= bounds.Top && r.Right <= bounds.Right &&
                    r.Bottom <= bounds.Bottom)
            << what << ": rectangle " << i << " outside the spans";
        for (std::size_t j = i + 1; j < rects.size(); ++j)
            ASSERT_TRUE(IsRectEmpty(IntersectRect(r, rects[j])))
                << what << ": rectangles " << i << " and " << j << " overlap";
    }
}

TEST(ChangeArea, ShapesOfTheStylesBecomeAFewRectangles) {
    std::vector<Band> comb, ring, rows;
    // A comb of 5-pixel spans, 10 apart, over 300 rows in bands of 5: the bar styles.
    for (int y = 0; y < 300; y += 5) {
        Band b{y, y + 5, {}, {}};
        for (int x = 1000; x < 1300; x += 10) b.A.push_back({x, x + 5});
        comb.push_back(b);
    }
    // A ring: one row a band, a span at each side, far apart and moving from row to row.
    for (int y = 0; y < 200; ++y) {
        // d climbs 0 to 99 over rows 0 to 99, then falls 99 to 0 over rows 100 to 199, so each
        // side shifts one column per row.
        const int d = y < 100 ? y : 199 - y;
        ring.push_back({y, y + 1, {{900 - d, 905 - d}}, {{2900 + d, 2905 + d}}});
    }
    // Changes in rows 3 and 70 only: rows between them are not repainted.
    rows = {{3, 4, {{0, 10}}, {}}, {70, 71, {{0, 10}}, {}}};
    struct Case {
        const char* Name;
        std::vector<Band> Bands;
        std::size_t MostRects;
    };
    const Case cases[] = {
        {"empty", {}, 0},
        {"empty spans", {{0, 10, {{5, 5}}, {}}, {10, 10, {{0, 9}}, {}}}, 0},
        {"wipe strip", {{0, 2160, {{3000, 3154}}, {}}}, 1},
        {"comb", comb, 1},
        {"ring", ring, 2 * ((200 + ChangeArea::kRows - 1) / ChangeArea::kRows)},
        {"two rows", rows, 2},
        {"gained and lost interleaved",
         {{5, 9, {{0, 4}, {600, 700}}, {{300, 310}, {2000, 2001}}}},
         4},
        {"gained and lost joined", {{5, 9, {{0, 4}, {500, 700}}, {{200, 310}, {800, 801}}}}, 1},
    };
    for (const Case& c : cases) {
        const std::vector<TRect> rects = AreaOf(c.Bands);
        ExpectCovers(c.Bands, rects, c.Name);
        EXPECT_LE(rects.size(), c.MostRects) << c.Name;
    }
    EXPECT_EQ(AreaOf({{0, 2160, {{3000, 3154}}, {}}}), (std::vector<TRect>{{3000, 0, 3154, 2160}}));
    // The 30 teeth start at 1000, 1010, ... 1290, so the last ends at 1295; the gaps are absorbed
    // into a single rectangle rather than 30.
    EXPECT_EQ(AreaOf(comb), (std::vector<TRect>{{1000, 0, 1295, 300}}));
    const std::vector<TRect> two = AreaOf(rows);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], (TRect{0, 3, 10, 4}));
    EXPECT_EQ(two[1], (TRect{0, 70, 10, 71}));
}

TEST(ChangeArea, RandomBandsAreCoveredExactlyWithinTheirBounds) {
    // A fixed seed makes every run check the same 60 sets of bands.
    std::mt19937 rng(5);
    const auto pick = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(rng);
    };
    for (int round = 0; round < 60; ++round) {
        std::vector<Band> bands;
        int y = pick(0, 40);
        const int count = pick(0, 30);
        for (int i = 0; i < count; ++i) {
            Band b{y, y + pick(1, 70), {}, {}};
            for (auto* list : {&b.A, &b.B}) {
                int x = pick(0, 400);
                for (int n = pick(0, 6); n > 0; --n) {
                    const int w = pick(1, 120);
                    list->push_back({x, x + w});
                    // The gap after each span is at least one column, so spans in one list never
                    // touch or overlap.
                    x += w + pick(1, 600);
                }
            }
            bands.push_back(b);
            // The next band starts at or below this Bottom, so bands never share rows but touch
            // when the gap is 0.
            y = b.Bottom + pick(0, 50);
        }
        // The lists of a band are disjoint within themselves but not from each other.
        ExpectCovers(bands, AreaOf(bands), "round " + std::to_string(round));
    }
}

TEST(ChangeArea, TakeEmptiesIt) {
    ChangeArea area;
    const std::vector<ColumnSpan> span{{0, 4}};
    area.AddBand(0, 2, span);
    EXPECT_EQ(area.Take().size(), 1u);
    EXPECT_TRUE(area.Take().empty());
    area.AddBand(40, 41, span);
    // The new band is not merged with what was already taken: only its own row comes back.
    EXPECT_EQ(area.Take(), (std::vector<TRect>{{0, 40, 4, 41}}));
}

} // namespace
} // namespace imagesaver
