#include "platform/Region.h"

#include "platform/Limits.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <pixman.h>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace imagesaver {
namespace {

// The brute-force model: a region seen through a window of the plane, as a set of pixels.
constexpr TRect kWindow{-6, -6, 30, 30};
using PixelSet = std::set<std::pair<int, int>>;

PixelSet PixelsOf(const Region& r, const TRect& window = kWindow) {
    PixelSet s;
    for (int y = window.Top; y < window.Bottom; ++y)
        for (int x = window.Left; x < window.Right; ++x)
            if (r.Contains(x, y)) s.insert({x, y});
    return s;
}

// Also checks that Contains agrees with the rectangle list, so the models below test both.
PixelSet PixelsOfRects(const Region& r, const TRect& window = kWindow) {
    PixelSet s;
    for (const TRect& b : r.Rects())
        for (int y = std::max(b.Top, window.Top); y < std::min(b.Bottom, window.Bottom); ++y)
            for (int x = std::max(b.Left, window.Left); x < std::min(b.Right, window.Right); ++x)
                s.insert({x, y});
    return s;
}

PixelSet ModelOf(const std::function<bool(int, int)>& inside, const TRect& window = kWindow) {
    PixelSet s;
    for (int y = window.Top; y < window.Bottom; ++y)
        for (int x = window.Left; x < window.Right; ++x)
            if (inside(x, y)) s.insert({x, y});
    return s;
}

// A picture of a region over a small window: '#' inside, '.' outside, rows joined by '|'.
std::string Picture(const Region& r, const TRect& window) {
    std::string out;
    for (int y = window.Top; y < window.Bottom; ++y) {
        if (y != window.Top) out += '|';
        for (int x = window.Left; x < window.Right; ++x) out += r.Contains(x, y) ? '#' : '.';
    }
    return out;
}

// Centre sampling of a rounded rectangle, pixel by pixel, in doubled coordinates (exact).
bool InRoundRect(const TRect& r, int ew, int eh, int x, int y) {
    if (x < r.Left || x >= r.Right || y < r.Top || y >= r.Bottom) return false;
    const std::int64_t a = std::clamp<std::int64_t>(ew, 0, RectWidth(r));
    const std::int64_t b = std::clamp<std::int64_t>(eh, 0, RectHeight(r));
    if (a == 0 || b == 0) return true;
    const std::int64_t px = 2 * x + 1, py = 2 * y + 1;
    const std::int64_t cx = std::clamp<std::int64_t>(px, 2 * r.Left + a, 2 * r.Right - a);
    const std::int64_t cy = std::clamp<std::int64_t>(py, 2 * r.Top + b, 2 * r.Bottom - b);
    const std::int64_t dx = px - cx, dy = py - cy;
    return dx * dx * b * b + dy * dy * a * a <= a * a * b * b;
}

// Non-zero winding at the centre of pixel (x, y), edge by edge; a centre exactly on an edge is
// counted as lying to its right.
bool InPolygon(const std::vector<TPoint>& p, int x, int y) {
    __extension__ using i128 = __int128;
    const std::int64_t px = 2 * static_cast<std::int64_t>(x) + 1,
                       py = 2 * static_cast<std::int64_t>(y) + 1;
    int winding = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const TPoint a = p[i], b = p[(i + 1) % p.size()];
        const std::int64_t ay = 2 * static_cast<std::int64_t>(a.Y),
                           by = 2 * static_cast<std::int64_t>(b.Y);
        if (!((ay < py && py < by) || (by < py && py < ay))) continue;
        // The crossing lies at or left of the centre when (ax − px)·(by − ay) + (py − ay)·(bx − ax)
        // has the sign of (by − ay) or is zero.
        const i128 num = static_cast<i128>(2 * static_cast<std::int64_t>(a.X) - px) * (by - ay) +
                         static_cast<i128>(py - ay) * (2 * static_cast<std::int64_t>(b.X) -
                                                       2 * static_cast<std::int64_t>(a.X));
        const bool leftOrOn = (by > ay) ? num <= 0 : num >= 0;
        if (leftOrOn) winding += (by > ay) ? 1 : -1;
    }
    return winding != 0;
}

TEST(Region, RectangleRegionsHoldExactlyTheirPixels) {
    struct Case {
        TRect Rect;
        bool Empty;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, true},
        {{3, 3, 3, 9}, true},
        {{5, 2, 4, 8}, true},
        {{2, 3, 7, 5}, false},
        {{-4, -2, 1, 1}, false},
        {{0, 0, 1, 1}, false},
        {{INT_MIN, 0, INT_MAX, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Rect.Left << "," << c.Rect.Top << "," << c.Rect.Right
                                        << "," << c.Rect.Bottom);
        const Region r(c.Rect);
        EXPECT_EQ(r.Empty(), c.Empty);
        EXPECT_TRUE(r.SelfCheck());
        EXPECT_EQ(r.Extents(), c.Empty ? TRect{} : c.Rect);
        const auto inside = [&](int x, int y) {
            return x >= c.Rect.Left && x < c.Rect.Right && y >= c.Rect.Top && y < c.Rect.Bottom;
        };
        EXPECT_EQ(PixelsOf(r), ModelOf(inside));
        EXPECT_EQ(PixelsOfRects(r), ModelOf(inside));
    }
}

TEST(Region, FromRectsUnitesOverlappingAndSkipsEmptyRectangles) {
    const std::vector<TRect> rects{
        {0, 0, 4, 4}, {2, 2, 6, 6}, {5, 5, 5, 9}, {10, 0, 12, 1}, {4, 0, 10, 1}};
    const Region r = Region::FromRects(rects);
    EXPECT_TRUE(r.SelfCheck());
    EXPECT_EQ(r.Extents(), (TRect{0, 0, 12, 6}));
    const auto inside = [&](int x, int y) {
        for (const TRect& b : rects)
            if (x >= b.Left && x < b.Right && y >= b.Top && y < b.Bottom) return true;
        return false;
    };
    EXPECT_EQ(PixelsOf(r), ModelOf(inside));
    // The touching spans of the first row are one rectangle.
    EXPECT_EQ(r.Rects().front(), (TRect{0, 0, 12, 1}));
    EXPECT_TRUE(Region::FromRects({}).Empty());
    // Stacked rectangles with the same spans become one band; nested ones vanish into the outer.
    const std::vector<TRect> stacked{{0, 2, 5, 4}, {0, 0, 5, 2}, {1, 1, 3, 3}, {0, 4, 5, 9}};
    EXPECT_EQ(Region::FromRects(stacked).Rects(), (std::vector<TRect>{{0, 0, 5, 9}}));
    // Bands separated by a gap stay apart; touching bands with different spans stay apart.
    const std::vector<TRect> gapped{{0, 0, 5, 2}, {0, 3, 5, 4}, {0, 4, 6, 5}};
    EXPECT_EQ(Region::FromRects(gapped).Rects(),
              (std::vector<TRect>{{0, 0, 5, 2}, {0, 3, 5, 4}, {0, 4, 6, 5}}));
    const std::vector<TRect> empties{{1, 1, 1, 5}, {4, 4, 2, 2}};
    EXPECT_TRUE(Region::FromRects(empties).Empty());
}

TEST(Region, FromRectsOfManyRandomRectanglesMatchesUnionOneByOne) {
    std::mt19937 rng(17);
    std::uniform_int_distribution<int> coord(-5, 35);
    std::vector<TRect> rects;
    Region united;
    for (int i = 0; i < 400; ++i) {
        const int x = coord(rng), y = coord(rng);
        const TRect r{x, y, x + coord(rng) / 4, y + coord(rng) / 4};
        rects.push_back(r);
        united.Union(Region(r));
    }
    const Region built = Region::FromRects(rects);
    EXPECT_TRUE(built.SelfCheck());
    EXPECT_EQ(built.Rects(), united.Rects());
}

TEST(Region, FromRectsOfThousandsMatchesUnionOneByOne) {
    // Enough rectangles to be built in several chunks (an odd number of them), both scattered
    // and nested.
    std::mt19937 rng(41);
    std::uniform_int_distribution<int> coord(-20, 300);
    std::uniform_int_distribution<int> side(0, 40);
    std::vector<TRect> rects;
    for (int i = 0; i < 2600; ++i) {
        const int x = coord(rng), y = coord(rng);
        rects.push_back({x, y, x + side(rng), y + side(rng) / 3});
    }
    for (int i = 0; i < 600; ++i) rects.push_back({i / 4, i / 3, 400 - i / 5, 400 - i / 2 - i % 3});
    Region united;
    for (const TRect& r : rects) united.Union(Region(r));
    const Region built = Region::FromRects(rects);
    EXPECT_TRUE(built.SelfCheck());
    EXPECT_EQ(built.Rects(), united.Rects());
}

// The shapes that steer the sweep each way: ragged columns alive over many bands (counted per
// interval), thin rows a band each (merged per band), piles of nested rectangles, and the
// same far apart on both axes, where edges are ranked by sorting rather than by a table.
TEST(Region, FromRectsOfEveryShapeOfInputMatchesUnionOneByOne) {
    std::mt19937 rng(5);
    const auto draw = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(rng);
    };
    const auto ragged = [&](int scale) {
        std::vector<TRect> rects;
        for (int x = 0; x < 300; x += 3) {
            const int top = draw(0, 90);
            rects.push_back(
                {x * scale, top * scale, (x + draw(1, 7)) * scale, draw(top + 1, 120) * scale});
        }
        for (int y = 0; y < 120; y += 5)
            rects.push_back(
                {draw(-9, 150) * scale, y * scale, draw(150, 310) * scale, (y + 2) * scale});
        return rects;
    };
    const auto rows = [&](int scale) {
        std::vector<TRect> rects;
        for (int y = 0; y < 400; y += 2) {
            const int left = draw(-50, 250);
            rects.push_back(
                {left * scale, y * scale, (left + draw(1, 300)) * scale, (y + draw(1, 3)) * scale});
        }
        return rects;
    };
    const auto nested = [&](int scale) {
        std::vector<TRect> rects;
        for (int i = 0; i < 150; ++i)
            rects.push_back(
                {(i + draw(0, 2)) * scale, (i / 2) * scale, (400 - i) * scale, (300 - i) * scale});
        std::shuffle(rects.begin(), rects.end(), rng);
        return rects;
    };
    for (const int scale : {1, 40000}) {
        for (const std::vector<TRect>& rects : {ragged(scale), rows(scale), nested(scale)}) {
            Region united;
            for (const TRect& r : rects) united.Union(Region(r));
            const Region built = Region::FromRects(rects);
            EXPECT_TRUE(built.SelfCheck());
            EXPECT_EQ(built.Rects(), united.Rects()) << "scale " << scale;
        }
    }
}

// Rectangles in banded order are taken as they are only when they already are a region's own
// form; anything short of it is still read right, as it is by FromRects.
TEST(Region, FromBandsReadsEveryBandedListRight) {
    const std::vector<std::vector<TRect>> cases{
        {{0, 0, 4, 2}, {6, 0, 9, 2}, {0, 2, 9, 5}}, // already a region's own form
        {{0, 0, 4, 2}, {4, 0, 9, 2}},               // touching spans in a band
        {{0, 0, 4, 2}, {2, 0, 9, 2}},               // overlapping spans in a band
        {{0, 0, 4, 2}, {0, 2, 4, 3}},               // twin bands one on the other
        {{0, 0, 4, 2}, {3, 3, 3, 4}, {0, 5, 4, 7}}, // an empty rectangle
        {{0, 0, 4, 3}, {6, 0, 9, 2}},               // one band, two bottoms
        {{0, 3, 4, 5}, {0, 0, 4, 2}},               // bands out of order
        {{0, 0, 4, 3}, {0, 2, 8, 5}},               // bands overlapping
        {{5, 0, 9, 2}, {0, 0, 4, 2}},               // spans out of order
        {{0, 0, 4, 2}},                             // one rectangle
        {{INT_MIN, 0, INT_MAX, 2}},                 // as wide as can be
        {{INT_MIN, 0, -5, 2}, {5, 0, INT_MAX, 2}, {INT_MIN, 2, INT_MAX, 3}},
        {},
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        Region united;
        for (const TRect& r : cases[c]) united.Union(Region(r));
        for (const Region& built : {Region::FromBands(cases[c]), Region::FromRects(cases[c])}) {
            EXPECT_TRUE(built.SelfCheck()) << "case " << c;
            EXPECT_EQ(built.Rects(), united.Rects()) << "case " << c;
            EXPECT_EQ(built.Extents(), united.Extents()) << "case " << c;
        }
    }
}

TEST(Region, RoundRectCornersFollowCentreSampling) {
    // A 4 × 4 circle: the corner pixels' centres lie 1.5√2 from the centre, outside radius 2.
    EXPECT_EQ(Picture(Region::FromRoundRect({0, 0, 4, 4}, 4, 4), {0, 0, 4, 4}),
              ".##.|####|####|.##.");
    // Quarter ellipses of 6 × 3 on a 7 × 3 rectangle: (2.5/3)² + (1/1.5)² > 1 cuts the corners.
    EXPECT_EQ(Picture(Region::FromRoundRect({0, 0, 7, 3}, 6, 3), {0, 0, 7, 3}),
              ".#####.|#######|.#####.");
    // 4 × 2 ellipses keep them: (1.5/2)² + (0.5/1)² ≤ 1.
    EXPECT_EQ(Picture(Region::FromRoundRect({0, 0, 7, 3}, 4, 2), {0, 0, 7, 3}),
              "#######|#######|#######");
    // 2 × 2 corners keep the corner pixel: its centre lies (½, ½) from the unit circle's centre.
    EXPECT_EQ(Picture(Region::FromRoundRect({0, 0, 3, 3}, 2, 2), {0, 0, 3, 3}), "###|###|###");

    struct Case {
        TRect Rect;
        int Ew, Eh;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, 10, 10}, {{0, 0, 10, 10}, 4, 4},  {{1, 2, 20, 9}, 7, 5},
        {{0, 0, 9, 13}, 9, 13},   {{-3, -4, 11, 6}, 6, 3}, {{0, 0, 15, 4}, 30, 30},
        {{0, 0, 8, 8}, 0, 5},     {{0, 0, 8, 8}, 5, 0},    {{0, 0, 8, 8}, -4, -4},
        {{0, 0, 1, 1}, 1, 1},     {{0, 0, 2, 23}, 2, 23},  {{2, 2, 25, 25}, 23, 11},
        {{0, 0, 7, 7}, 3, 7},     {{5, 5, 6, 20}, 1, 50},  {{0, 0, 24, 24}, 47, 2},
        {{10, 10, 3, 3}, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "rect " << c.Rect.Left << "," << c.Rect.Top << "," << c.Rect.Right << ","
                     << c.Rect.Bottom << " ellipse " << c.Ew << "x" << c.Eh);
        const Region r = Region::FromRoundRect(c.Rect, c.Ew, c.Eh);
        EXPECT_TRUE(r.SelfCheck());
        const PixelSet model =
            ModelOf([&](int x, int y) { return InRoundRect(c.Rect, c.Ew, c.Eh, x, y); });
        EXPECT_EQ(PixelsOf(r), model);
        EXPECT_EQ(PixelsOfRects(r), model);
    }
}

TEST(Region, RoundRectEllipseLargerThanTheRectangleIsClamped) {
    const TRect r{2, 3, 17, 11};
    EXPECT_EQ(Region::FromRoundRect(r, 400, 900).Rects(), Region::FromRoundRect(r, 15, 8).Rects());
    EXPECT_EQ(Region::FromRoundRect(r, 15, 900).Rects(), Region::FromRoundRect(r, 15, 8).Rects());
}

TEST(Region, RoundRectIsSymmetric) {
    const TRect r{0, 0, 21, 14};
    const Region round = Region::FromRoundRect(r, 11, 9);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 21; ++x) {
            EXPECT_EQ(round.Contains(x, y), round.Contains(20 - x, y)) << x << "," << y;
            EXPECT_EQ(round.Contains(x, y), round.Contains(x, 13 - y)) << x << "," << y;
        }
}

TEST(Region, HugeRoundRectsAreCutToTheCoordinateLimit) {
    // The shapes of the curved styles reach far outside the picture; absurd ones must neither
    // overflow nor take unbounded time.
    const Region huge =
        Region::FromRoundRect({INT_MIN, INT_MIN, INT_MAX, INT_MAX}, INT_MAX, INT_MAX);
    EXPECT_TRUE(huge.SelfCheck());
    EXPECT_TRUE(huge.Contains(0, 0));
    const TRect e = huge.Extents();
    EXPECT_GE(e.Left, -kMaxRegionCoord);
    EXPECT_LE(e.Right, kMaxRegionCoord);
    EXPECT_GE(e.Top, -kMaxRegionCoord);
    EXPECT_LE(e.Bottom, kMaxRegionCoord);
    // A curved style's shape: a wide rounded rectangle reaching left of the picture.
    const int w = 3840, h = 2160;
    const Region wipe = Region::FromRoundRect({-2 * w, -5, 2 * 1000, h + 5}, 2 * w, 2 * w);
    EXPECT_TRUE(wipe.SelfCheck());
    EXPECT_TRUE(wipe.Contains(1999, h / 2));
    EXPECT_FALSE(wipe.Contains(2000, h / 2));
}

TEST(Region, PolygonsFollowCentreSamplingAndTheWindingRule) {
    struct Case {
        const char* Name;
        std::vector<TPoint> Points;
    };
    const std::vector<Case> cases = {
        {"right triangle", {{0, 0}, {10, 0}, {0, 10}}},
        {"same, reversed", {{0, 10}, {10, 0}, {0, 0}}},
        {"thin sliver", {{0, 0}, {23, 1}, {0, 2}}},
        {"square", {{2, 2}, {9, 2}, {9, 7}, {2, 7}}},
        {"pentagram", {{12, 0}, {19, 22}, {0, 8}, {24, 8}, {5, 22}}},
        {"bow tie", {{0, 0}, {20, 20}, {20, 0}, {0, 20}}},
        {"double-wound square",
         {{2, 2}, {12, 2}, {12, 12}, {2, 12}, {2, 2}, {12, 2}, {12, 12}, {2, 12}}},
        {"opposite windings cancel",
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {0, 10}, {10, 10}, {10, 0}}},
        {"outside the window", {{-50, -40}, {70, -3}, {4, 90}}},
        {"collinear points in an edge", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {5, 5}}},
        {"concave", {{0, 0}, {20, 0}, {20, 20}, {10, 5}, {0, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const Region r = Region::FromPolygon(c.Points);
        EXPECT_TRUE(r.SelfCheck());
        const PixelSet model = ModelOf([&](int x, int y) { return InPolygon(c.Points, x, y); });
        EXPECT_EQ(PixelsOf(r), model);
        EXPECT_EQ(PixelsOfRects(r), model);
    }
}

TEST(Region, PentagramCentreIsInsideByNonZeroWinding) {
    const std::vector<TPoint> star{{12, 0}, {19, 22}, {0, 8}, {24, 8}, {5, 22}};
    const Region r = Region::FromPolygon(star);
    EXPECT_TRUE(r.Contains(12, 12)); // wound twice: even-odd would leave it out
    EXPECT_TRUE(r.Contains(12, 3));  // a point of the star
    EXPECT_FALSE(r.Contains(1, 20));
}

TEST(Region, DegeneratePolygonsAreEmpty) {
    const std::vector<std::vector<TPoint>> cases = {
        {},
        {{3, 3}},
        {{0, 0}, {10, 10}},
        {{0, 0}, {5, 5}, {10, 10}},
        {{0, 0}, {10, 0}, {20, 0}},
        {{4, 4}, {4, 4}, {4, 4}},
        {{0, 0}, {10, 10}, {0, 0}, {10, 10}},
        {{0, 0}, {0, 7}, {0, 3}},
    };
    for (const auto& points : cases) {
        const Region r = Region::FromPolygon(points);
        EXPECT_TRUE(r.Empty()) << points.size() << " points";
        EXPECT_TRUE(r.SelfCheck());
    }
}

TEST(Region, SharedEdgesSplitPixelsWithoutGapOrOverlap) {
    const std::vector<TPoint> left{{0, 0}, {13, 0}, {4, 20}, {0, 20}};
    const std::vector<TPoint> right{{13, 0}, {24, 0}, {24, 20}, {4, 20}};
    Region a = Region::FromPolygon(left);
    const Region b = Region::FromPolygon(right);
    Region overlap = a;
    overlap.Intersect(b);
    EXPECT_TRUE(overlap.Empty());
    a.Union(b);
    EXPECT_EQ(a.Rects(), Region({0, 0, 24, 20}).Rects());
}

TEST(Region, PolygonsWithHugeCoordinatesAreCutNotOverflowed) {
    const std::vector<TPoint> huge{
        {-2'000'000'000, -2'000'000'000}, {2'000'000'000, -2'000'000'000}, {0, 2'000'000'000}};
    const Region r = Region::FromPolygon(huge);
    EXPECT_TRUE(r.SelfCheck());
    EXPECT_TRUE(r.Contains(0, 0));
    const TRect e = r.Extents();
    EXPECT_GE(e.Top, -kMaxRegionCoord);
    EXPECT_LE(e.Bottom, kMaxRegionCoord);
    EXPECT_GE(e.Left, -kMaxRegionCoord);
    EXPECT_LE(e.Right, kMaxRegionCoord);
    // Extreme int values on both axes.
    const std::vector<TPoint> extreme{
        {INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}};
    const Region all = Region::FromPolygon(extreme);
    EXPECT_TRUE(all.SelfCheck());
    EXPECT_EQ(all.Rects().size(), 1u);
    EXPECT_TRUE(all.Contains(kMaxRegionCoord - 1, -kMaxRegionCoord));
}

TEST(Region, RandomPolygonsMatchTheWindingModel) {
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> coord(-8, 32);
    std::uniform_int_distribution<int> count(3, 9);
    for (int round = 0; round < 300; ++round) {
        std::vector<TPoint> points(static_cast<std::size_t>(count(rng)));
        for (TPoint& p : points) p = {coord(rng), coord(rng)};
        const Region r = Region::FromPolygon(points);
        ASSERT_TRUE(r.SelfCheck()) << "round " << round;
        ASSERT_EQ(PixelsOfRects(r), ModelOf([&](int x, int y) { return InPolygon(points, x, y); }))
            << "round " << round;
    }
}

TEST(Region, PolygonsReachingFarAwayMatchTheModelNearTheOrigin) {
    // Edges that start billions of pixels away must cross the rows near the origin exactly where
    // exact arithmetic says.
    std::mt19937 rng(77);
    std::uniform_int_distribution<int> far(-2'000'000'000, 2'000'000'000);
    std::uniform_int_distribution<int> near(-6, 30);
    std::uniform_int_distribution<int> rows(-400, 400);
    for (int round = 0; round < 80; ++round) {
        // Far away sideways keeps the rows few; every eighth polygon also reaches far up and
        // down, so its edges start rows beyond the coordinate limit.
        const auto farY = [&] { return round % 8 == 0 ? far(rng) : rows(rng); };
        std::vector<TPoint> points{{near(rng), near(rng)}, {far(rng), farY()}, {far(rng), farY()}};
        if (round % 2 == 0) points.push_back({near(rng), near(rng)});
        const Region r = Region::FromPolygon(points);
        ASSERT_TRUE(r.SelfCheck()) << "round " << round;
        ASSERT_EQ(PixelsOf(r), ModelOf([&](int x, int y) { return InPolygon(points, x, y); }))
            << "round " << round;
    }
}

// Random shapes for the set-operation checks: rectangles, rounded rectangles, polygons and
// unions of several rectangles, mostly inside the window.
Region RandomShape(std::mt19937& rng) {
    std::uniform_int_distribution<int> coord(-4, 28);
    std::uniform_int_distribution<int> kind(0, 3);
    const auto rect = [&] {
        int a = coord(rng), b = coord(rng), c = coord(rng), d = coord(rng);
        return TRect{std::min(a, b), std::min(c, d), std::max(a, b), std::max(c, d)};
    };
    switch (kind(rng)) {
    case 0: return Region(rect());
    case 1: {
        std::uniform_int_distribution<int> ellipse(0, 30);
        return Region::FromRoundRect(rect(), ellipse(rng), ellipse(rng));
    }
    case 2: {
        std::vector<TPoint> points(
            static_cast<std::size_t>(std::uniform_int_distribution<int>(3, 7)(rng)));
        for (TPoint& p : points) p = {coord(rng), coord(rng)};
        return Region::FromPolygon(points);
    }
    default: {
        std::vector<TRect> rects(
            static_cast<std::size_t>(std::uniform_int_distribution<int>(1, 12)(rng)));
        for (TRect& r : rects) r = rect();
        return Region::FromRects(rects);
    }
    }
}

TEST(Region, RandomSetOperationsMatchPixelSets) {
    std::mt19937 rng(99);
    enum Op { kUnion, kIntersect, kXor, kSubtract, kTranslate };
    for (int round = 0; round < 400; ++round) {
        Region acc = RandomShape(rng);
        PixelSet model = PixelsOf(acc);
        for (int step = 0; step < 4; ++step) {
            const Region other = RandomShape(rng);
            const PixelSet o = PixelsOf(other);
            const Op op = static_cast<Op>(std::uniform_int_distribution<int>(0, 4)(rng));
            PixelSet next;
            switch (op) {
            case kUnion:
                acc.Union(other);
                std::set_union(model.begin(), model.end(), o.begin(), o.end(),
                               std::inserter(next, next.end()));
                break;
            case kIntersect:
                acc.Intersect(other);
                std::set_intersection(model.begin(), model.end(), o.begin(), o.end(),
                                      std::inserter(next, next.end()));
                break;
            case kXor:
                acc.Xor(other);
                std::set_symmetric_difference(model.begin(), model.end(), o.begin(), o.end(),
                                              std::inserter(next, next.end()));
                break;
            case kSubtract:
                acc.Subtract(other);
                std::set_difference(model.begin(), model.end(), o.begin(), o.end(),
                                    std::inserter(next, next.end()));
                break;
            case kTranslate: {
                const int dx = std::uniform_int_distribution<int>(-3, 3)(rng);
                const int dy = std::uniform_int_distribution<int>(-3, 3)(rng);
                // Only translate pixels that stay inside the window in both directions.
                acc.Intersect(Region(
                    {kWindow.Left + 3, kWindow.Top + 3, kWindow.Right - 3, kWindow.Bottom - 3}));
                acc.Translate(dx, dy);
                for (const auto& [x, y] : model)
                    if (x >= kWindow.Left + 3 && x < kWindow.Right - 3 && y >= kWindow.Top + 3 &&
                        y < kWindow.Bottom - 3)
                        next.insert({x + dx, y + dy});
                break;
            }
            }
            model = std::move(next);
            ASSERT_TRUE(acc.SelfCheck()) << "round " << round << " step " << step << " op " << op;
            ASSERT_EQ(PixelsOfRects(acc), model)
                << "round " << round << " step " << step << " op " << op;
            ASSERT_EQ(PixelsOf(acc), model)
                << "round " << round << " step " << step << " op " << op;
        }
    }
}

TEST(Region, XorWithTheWholePictureRevealsTheOutside) {
    // The shrinking-frame style: a rounded rectangle xor the picture.
    Region r = Region::FromRoundRect({3, 3, 17, 12}, 6, 6);
    const Region inner = r;
    r.Xor(Region({0, 0, 20, 15}));
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_NE(r.Contains(x, y), inner.Contains(x, y)) << x << "," << y;
    Region self = inner;
    self.Xor(self);
    EXPECT_TRUE(self.Empty());
}

TEST(Region, OperationsWithItself) {
    const Region shape = Region::FromPolygon(std::vector<TPoint>{{0, 0}, {17, 3}, {5, 14}});
    Region r = shape;
    EXPECT_EQ(r.Union(r).Rects(), shape.Rects());
    EXPECT_EQ(r.Intersect(r).Rects(), shape.Rects());
    EXPECT_TRUE(r.Subtract(r).Empty());
    r = shape;
    EXPECT_TRUE(r.Xor(r).Empty());
    EXPECT_TRUE(r.SelfCheck());
}

TEST(Region, CopiesAreIndependentAndMovedFromRegionsAreEmpty) {
    Region a({0, 0, 5, 5});
    Region b = a;
    b.Union(Region({10, 10, 12, 12}));
    EXPECT_EQ(a.Rects().size(), 1u);
    EXPECT_EQ(b.Rects().size(), 2u);
    a = b;
    EXPECT_EQ(a.Rects(), b.Rects());
    a = a; // self-assignment keeps the region
    EXPECT_EQ(a.Rects(), b.Rects());

    Region moved = std::move(a);
    EXPECT_EQ(moved.Rects(), b.Rects());
    // A moved-from region reads as empty and takes part in operations as the empty set.
    EXPECT_TRUE(a.Empty()); // NOLINT(bugprone-use-after-move)
    EXPECT_TRUE(a.SelfCheck());
    EXPECT_EQ(a.Extents(), TRect{});
    EXPECT_FALSE(a.Contains(1, 1));
    const Region& readOnly = a;
    ASSERT_NE(readOnly.Native(), nullptr); // callers hand it to pixman as it is
    EXPECT_EQ(pixman_region32_n_rects(const_cast<pixman_region32*>(readOnly.Native())), 0);
    Region c({1, 1, 3, 3});
    c.Union(a).Subtract(a).Xor(a);
    EXPECT_EQ(c.Rects(), Region({1, 1, 3, 3}).Rects());
    a.Union(Region({7, 7, 8, 8}));
    EXPECT_TRUE(a.Contains(7, 7));
    Region d = std::move(c);
    c.Intersect(d); // NOLINT(bugprone-use-after-move)
    EXPECT_TRUE(c.Empty());
    Region e({0, 0, 2, 2});
    e = std::move(d);
    EXPECT_EQ(e.Rects(), Region({1, 1, 3, 3}).Rects());
    EXPECT_TRUE(d.Empty()); // NOLINT(bugprone-use-after-move)
    e = std::move(e);       // self-move keeps the region
    EXPECT_EQ(e.Rects(), Region({1, 1, 3, 3}).Rects());
}

TEST(Region, TranslateMovesEveryPixel) {
    Region r = Region::FromPolygon(std::vector<TPoint>{{0, 0}, {9, 0}, {0, 9}});
    const auto before = r.Rects();
    r.Translate(-5, 7);
    const auto after = r.Rects();
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i], OffsetRect(before[i], -5, 7));
    // A shift past the 32-bit plane must not wrap around.
    Region edge({INT_MAX - 10, 0, INT_MAX, 1});
    edge.Translate(100, 0);
    EXPECT_TRUE(edge.SelfCheck());
    EXPECT_FALSE(edge.Contains(INT_MIN + 50, 0));
}

// A region holding exactly these rectangles, bypassing pixman's checks, to see that SelfCheck
// catches every broken invariant.
Region RawRegion(const std::vector<pixman_box32_t>& boxes, pixman_box32_t extents) {
    Region r;
    pixman_region32* native = r.Native();
    pixman_region32_fini(native);
    auto* data = static_cast<pixman_region32_data_t*>(
        std::malloc(sizeof(pixman_region32_data_t) + boxes.size() * sizeof(pixman_box32_t)));
    data->size = static_cast<long>(boxes.size());
    data->numRects = static_cast<long>(boxes.size());
    std::copy(boxes.begin(), boxes.end(), reinterpret_cast<pixman_box32_t*>(data + 1));
    native->extents = extents;
    native->data = data;
    return r;
}

TEST(Region, SelfCheckCatchesBrokenInvariants) {
    struct Case {
        const char* Name;
        std::vector<pixman_box32_t> Boxes;
        pixman_box32_t Extents;
        bool Valid;
    };
    const Case cases[] = {
        {"valid", {{0, 0, 5, 2}, {7, 0, 9, 2}, {0, 2, 9, 4}}, {0, 0, 9, 4}, true},
        {"valid with a gap between bands", {{0, 0, 5, 2}, {0, 3, 5, 4}}, {0, 0, 5, 4}, true},
        {"overlap in a band", {{0, 0, 5, 2}, {4, 0, 9, 2}}, {0, 0, 9, 2}, false},
        {"touching in a band", {{0, 0, 5, 2}, {5, 0, 9, 2}}, {0, 0, 9, 2}, false},
        {"x unsorted", {{7, 0, 9, 2}, {0, 0, 5, 2}}, {0, 0, 9, 2}, false},
        {"bottoms differ in a band", {{0, 0, 5, 2}, {7, 0, 9, 3}}, {0, 0, 9, 3}, false},
        {"bands overlap", {{0, 0, 5, 2}, {0, 1, 5, 3}}, {0, 0, 5, 3}, false},
        {"bands unsorted", {{0, 2, 5, 3}, {0, 0, 5, 1}}, {0, 0, 5, 3}, false},
        {"not coalesced", {{0, 0, 5, 2}, {0, 2, 5, 4}}, {0, 0, 5, 4}, false},
        {"last bands not coalesced",
         {{0, 0, 9, 1}, {0, 1, 5, 2}, {7, 1, 9, 2}, {0, 2, 5, 3}, {7, 2, 9, 3}},
         {0, 0, 9, 3},
         false},
        {"empty rectangle", {{3, 0, 3, 2}, {4, 0, 6, 2}}, {3, 0, 6, 2}, false},
        {"wrong extents", {{0, 0, 5, 2}}, {0, 0, 6, 2}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RawRegion(c.Boxes, c.Extents).SelfCheck(), c.Valid) << c.Name;
}

TEST(Region, SelfCheckHoldsForBuilderResults) {
    RegionBuilder builder;
    for (int i = 0; i < 200; ++i)
        builder.Add({(i * 37) % 500, (i * 11) % 300, (i * 37) % 500 + 9, (i * 11) % 300 + 9});
    builder.Add({5, 5, 5, 50}); // empty: skipped
    EXPECT_EQ(builder.Count(), 200u);
    const Region r = builder.Build();
    EXPECT_TRUE(r.SelfCheck());
    EXPECT_TRUE(r.Contains(0, 0));
    EXPECT_TRUE(r.Contains(8, 8));
}

} // namespace
} // namespace imagesaver
