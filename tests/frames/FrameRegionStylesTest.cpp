// The worked values of the region styles and their builders, and the generator draws they
// consume (count and order are part of the observable pattern).

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "FrameTestSupport.h"
#include "frames/BarsRegion.h"
#include "frames/RaggedRegions.h"
#include "frames/RandomSquaresRegion.h"
#include "frames/RegionStyles.h"
#include "frames/TriangleRegion.h"
#include "platform/MulDiv.h"
#include "platform/Random.h"

namespace imagesaver::test {
namespace {

TProgressExtents Measures(int w, int h, int progress, int step = 4) {
    return ProgressExtents({0, 0, w, h}, step, progress);
}

Region Rows(int from, int to, int step, int left, int right, int thickness = 5) {
    RegionBuilder b;
    for (int y = from; y < to; y += step) b.Add({left, y, right, y + thickness});
    return b.Build();
}

// The number of generator steps between two seeds (the generator is x·134775813 + 1).
int DrawsBetween(std::uint32_t before, std::uint32_t after) {
    for (int n = 0; n < 1'000'000; ++n) {
        if (before == after) return n;
        before = before * 134775813u + 1u;
    }
    return -1;
}

TEST(FrameRegionStyles, BarsFromTheRightWorkedValues) {
    // 640 × 480, Step 4: Z = 28.
    const Region p25 = Inside(StyleRegion(60, Measures(640, 480, 25), 25), 640, 480);
    EXPECT_TRUE(SameSet(p25, Rows(0, 480, 10, 320, 640)));
    const Region p50 = Inside(StyleRegion(60, Measures(640, 480, 50), 50), 640, 480);
    EXPECT_TRUE(SameSet(p50, Rows(0, 480, 10, 0, 640)));
    // Second half: the rows in between are full, the others grow from 320.
    Region expected75;
    for (int i = 5; i < 485; i += 10) {
        expected75.Union(Region(TRect{0, i - 5, 640, i}));
        expected75.Union(Region(TRect{320, i, 640, i + 5}));
    }
    EXPECT_TRUE(SameSet(Inside(StyleRegion(60, Measures(640, 480, 75), 75), 640, 480),
                        Inside(expected75, 640, 480)));
}

TEST(FrameRegionStyles, BarsSnapToFullWidthWithinOneFrame) {
    // Progress 48: X = 307, A = 614, and A + Z = 642 > 640.
    const Region r = Inside(StyleRegion(60, Measures(640, 480, 48), 48), 640, 480);
    EXPECT_TRUE(SameSet(r, Rows(0, 480, 10, 0, 640)));
    // Without the snap (Step 1: Z = 7) the rows stop at 614 from the right.
    const Region slow = Inside(StyleRegion(60, Measures(640, 480, 48, 1), 48), 640, 480);
    EXPECT_TRUE(SameSet(slow, Rows(0, 480, 10, 26, 640)));
}

TEST(FrameRegionStyles, BarKinds) {
    struct Case {
        const char* Name;
        int A, Kh;
        std::vector<TRect> Expected; // rows of a 100 × 20 picture
    };
    // clang-format off
    const Case cases[] = {
        {"from the left", 30, 2, {{0, 0, 30, 5}, {0, 10, 30, 15}}},
        {"both sides", 30, 3, {{70, 0, 100, 5}, {0, 5, 30, 10}, {70, 10, 100, 15}, {0, 15, 30, 20}}},
        {"left then right, second half", 130, 4,
         {{0, 0, 100, 5}, {70, 5, 100, 10}, {0, 10, 100, 15}, {70, 15, 100, 20}}},
        {"right then left, second half", 130, 5,
         {{0, 0, 100, 5}, {0, 5, 30, 10}, {0, 10, 100, 15}, {0, 15, 30, 20}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        RegionBuilder expected;
        for (const TRect& r : c.Expected) expected.Add(r);
        EXPECT_TRUE(
            SameSet(Inside(BarsRegion(c.A, 0, 100, 20, 0, c.Kh, 0), 100, 20), expected.Build()))
            << c.Name;
        // The columns are the rows with the axes exchanged.
        RegionBuilder transposed;
        for (const TRect& r : c.Expected) transposed.Add({r.Top, r.Left, r.Bottom, r.Right});
        EXPECT_TRUE(
            SameSet(Inside(BarsRegion(0, c.A, 20, 100, 0, 0, c.Kh), 20, 100), transposed.Build()))
            << c.Name;
    }
}

TEST(FrameRegionStyles, CrissCrossIntersectionShowsOnlyWhereBothPatternsOverlap) {
    // 640 × 480 at progress 25: A = 320, B = 240. Pattern 1 has rows from the right and columns
    // from the bottom, pattern 2 rows from the left and columns from the top.
    const Region r = StyleRegion(99, Measures(640, 480, 25), 25);
    EXPECT_TRUE(r.Contains(320, 0));  // a right-hand row crossing a top column
    EXPECT_TRUE(r.Contains(0, 240));  // a bottom column crossing a left-hand row
    EXPECT_FALSE(r.Contains(0, 0));   // a left-hand row over no bottom column
    EXPECT_FALSE(r.Contains(325, 0)); // between two columns
    EXPECT_FALSE(r.Contains(320, 5)); // between two rows
}

TEST(FrameRegionStyles, RoundedAndCircularReveals) {
    // 85 covers the picture with a large rounded rectangle at 0 and reveals all of it at 100.
    EXPECT_TRUE(Inside(StyleRegion(85, Measures(640, 480, 0), 0), 640, 480).Empty());
    EXPECT_TRUE(SameSet(Inside(StyleRegion(85, Measures(640, 480, 100), 100), 640, 480),
                        Region(TRect{0, 0, 640, 480})));
    // 83 rounds its corner with (2H, 2H), unlike 80 to 82.
    const TProgressExtents m = Measures(640, 480, 50);
    EXPECT_TRUE(SameSet(StyleRegion(83, m, 50),
                        Region::FromRoundRect({640 - 640, 480 - 480, 1920, 1440}, 960, 960)));
    EXPECT_FALSE(
        SameSet(StyleRegion(83, m, 50), Region::FromRoundRect({0, 0, 1920, 1440}, 1280, 960)));
    // 84 is empty at 0 and grows from the centre.
    EXPECT_TRUE(StyleRegion(84, Measures(640, 480, 0), 0).Empty());
    EXPECT_TRUE(StyleRegion(84, Measures(640, 480, 10), 10).Contains(320, 240));
}

TEST(FrameRegionStyles, TriangleGridWorkedValues) {
    // 640 × 480 at 50: a = 64, b = 48; the top-left cell's triangle has legs 64 and 48.
    const Region r = StyleRegion(117, Measures(640, 480, 50), 50);
    EXPECT_EQ(Inside(r, 64, 48).Extents(), (TRect{0, 0, 63, 48}));
    EXPECT_TRUE(r.Contains(64, 0)); // the next cell's triangle
    EXPECT_TRUE(r.Contains(0, 48));
    EXPECT_FALSE(r.Contains(63, 47)); // the far corner of the first cell stays out
    // At 100 the legs are twice the cell and the cells are covered.
    EXPECT_TRUE(SameSet(Inside(StyleRegion(117, Measures(640, 480, 100), 100), 640, 480),
                        Region(TRect{0, 0, 640, 480})));
}

// The grid is built band by band; it must be the same set as every cell's triangle united one
// by one, in the first half (rows apart, stacked) and the second (rows overlapping, united),
// at sizes whose cells are uneven and at sizes smaller than the grid.
TEST(FrameRegionStyles, TriangleGridIsTheUnionOfItsCells) {
    struct Size {
        int W, H;
    };
    for (const Size sz : {Size{640, 480}, Size{97, 61}, Size{61, 97}, Size{7, 5}, Size{1, 1}}) {
        for (int p = 0; p <= 100; p += 3) {
            const TProgressExtents m = Measures(sz.W, sz.H, p);
            const int a = m.X / 5;
            const int b = MulDiv(a, sz.H, sz.W);
            RegionBuilder cells;
            for (int r = 0; r < 10; ++r)
                for (int c = 0; c < 10; ++c)
                    for (const TRect& s : TriangleRegion({0, 0}, {a, 0}, {0, b}).Rects())
                        cells.Add(OffsetRect(s, (c * sz.W) / 10, (r * sz.H) / 10));
            const Region grid = StyleRegion(117, m, p);
            EXPECT_TRUE(grid.SelfCheck());
            EXPECT_TRUE(SameSet(grid, cells.Build())) << sz.W << "x" << sz.H << " at " << p;
        }
    }
}

TEST(FrameRegionStyles, DiagonalsAndStarburst) {
    const TProgressExtents m = Measures(640, 480, 25); // X = 160, Y = 120
    EXPECT_EQ(StyleRegion(110, m, 25).Extents(), (TRect{0, 0, 319, 240}));
    EXPECT_TRUE(StyleRegion(114, m, 25).Contains(0, 479));
    EXPECT_TRUE(StyleRegion(114, m, 25).Contains(639, 0));
    EXPECT_FALSE(StyleRegion(114, m, 25).Contains(320, 240));
    // 116 is four triangles meeting at the centre; at 100 they cover the picture.
    EXPECT_TRUE(SameSet(Inside(StyleRegion(116, Measures(640, 480, 100), 100), 640, 480),
                        Region(TRect{0, 0, 640, 480})));
}

TEST(FrameRegionStyles, ShredsAndSpecklesHaveExactEdgesAtTheEnd) {
    for (int style : {65,  66,  67,  68,  76,  77,  78,  79,  100, 101, 102, 103,
                      104, 105, 106, 107, 108, 109, 123, 124, 125, 126, 127}) {
        EXPECT_TRUE(SameSet(Inside(StyleRegion(style, Measures(644, 482, 100), 100), 644, 482),
                            Region(TRect{0, 0, 644, 482})))
            << style;
    }
    // "In to the middle" halves an odd width twice with truncation: the middle column stays
    // out of the region (the finish at 100 draws the whole picture regardless).
    Region gap(TRect{0, 0, 643, 482});
    gap.Subtract(Inside(StyleRegion(68, Measures(643, 482, 100), 100), 643, 482));
    EXPECT_TRUE(SameSet(gap, Region(TRect{321, 0, 322, 482})));
}

TEST(FrameRegionStyles, GeneratorDrawsPerFrame) {
    struct Case {
        int Style, W, H, Progress;
        int Draws;
    };
    const Case cases[] = {
        {65, 640, 480, 50, 96 * 2},             // one band per 5 rows, two draws each
        {67, 640, 480, 50, 96 * 4},             // out from the middle: four draws
        {78, 640, 482, 50, 128 * 4},            // columns: one band per 5 columns
        {100, 640, 480, 100, 96 * 2 + 128 * 2}, // Random(0) still draws
        {109, 643, 480, 30, 96 * 4 + 129 * 4},
        {123, 640, 480, 50, 480 * 21}, // e = 64, f = 3: rows every 1, n = 21
        {125, 640, 480, 50, 640 * 24}, // e = 48, f = 2: columns every 1, n = 24
        {123, 640, 480, 100, 0},       // no speckle zone left
        {127, 640, 480, 50, 46 * 35},  // d = 14
        {127, 640, 480, 1, 72 * 54},   // d = 9
        {60, 640, 480, 50, 0},
    };
    for (const Case& c : cases) {
        SetRandSeed(777);
        StyleRegion(c.Style, Measures(c.W, c.H, c.Progress), c.Progress);
        EXPECT_EQ(DrawsBetween(777, RandSeed()), c.Draws) << c.Style << " at " << c.Progress;
    }
}

TEST(FrameRegionStyles, ShredJagsFollowTheDrawOrder) {
    // Style 65 at 50 on 640 × 480: c = 91; the first band runs from W − A + r1 − r2.
    SetRandSeed(4242);
    const int r1 = Random(91);
    const int r2 = Random(91);
    SetRandSeed(4242);
    const Region r = StyleRegion(65, Measures(640, 480, 50), 50);
    const int left = 640 - 320 + r1 - r2;
    EXPECT_TRUE(r.Contains(left, 0));
    EXPECT_FALSE(r.Contains(left - 1, 0));
    EXPECT_TRUE(r.Contains(left, 4));
    EXPECT_EQ(ShredRegion(0, 0, 640, 480, 0, 0).Empty(), true);
}

TEST(FrameRegionStyles, SpeckleSquaresLieAheadOfTheSolidEdge) {
    // Style 124 (from the left) at 50 on 640 × 480: solid to 320, squares of 3 pixels within
    // n·f = 63 pixels ahead, nothing beyond.
    SetRandSeed(5);
    const Region r = FleckedRegion(320, 240, 640, 480, 2, 0);
    EXPECT_TRUE(SameSet(Inside(r, 320, 480), Region(TRect{0, 0, 320, 480})));
    Region ahead = r;
    ahead.Intersect(Region(TRect{320, 0, 640, 480}));
    EXPECT_FALSE(ahead.Empty());
    EXPECT_LE(ahead.Extents().Right, 320 + 63);
}

TEST(FrameRegionStyles, RandomSquaresMayPickNoneOnATinyPicture) {
    // 4 × 4 at progress 1: sixteen draws at 1 %; find a seed that picks none.
    std::uint32_t seed = 0;
    for (;; ++seed) {
        SetRandSeed(seed);
        if (RandomSquaresRegion(4, 4, 1).Empty()) break;
    }
    Transition t(4, 4);
    SetRandSeed(seed);
    EXPECT_TRUE(t.Frame(127, 1) == t.Old);
    // At 100 every square is present.
    EXPECT_TRUE(SameSet(Inside(RandomSquaresRegion(4, 4, 100), 4, 4), Region(TRect{0, 0, 4, 4})));
}

TEST(FrameRegionStyles, FrameShowsTheIncomingPictureExactlyInsideTheRegion) {
    for (int style : {58, 64, 75, 84, 85, 90, 99, 108, 113, 116, 117, 124, 127}) {
        for (bool observe : {false, true}) {
            Transition t(97, 61);
            SetRandSeed(31);
            t.Frame(style, 37, 4, observe);
            SetRandSeed(31);
            const Region region = Inside(StyleRegion(style, Measures(97, 61, 37), 37), 97, 61);
            EXPECT_TRUE(SameSet(PixelsEqual(t.Screen, kNew), region)) << style;
            Region rest(TRect{0, 0, 97, 61});
            rest.Subtract(region);
            EXPECT_TRUE(SameSet(PixelsEqual(t.Screen, kOld), rest)) << style;
        }
    }
}

} // namespace
} // namespace imagesaver::test
