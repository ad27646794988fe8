/*
 * Tests the geometry helpers the effects build on, each against hand-worked numbers.
 * ProgressExtents derives W, H, X, Y and Z from a rectangle, step and progress. NearestInt rounds
 * and saturates. RotatePoints turns points about a centre. SectorRegion builds a pie slice from
 * arc points. SlatRow lays out a row of repeated rectangles until a bound fails. RevealRegion
 * copies the incoming pixels inside a region.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "TestPictures.h"
#include "effects/Primitives.h"
#include "frames/ProgressExtents.h"

namespace imagesaver {
namespace {

constexpr double kPi = std::numbers::pi;

struct ExtentsCase {
    int w, h, step, progress;
    TProgressExtents expected;
};

TEST(ProgressExtents, WorkedValues) {
    // At 640 × 480 and progress 1, X = 6 (6.4) and Y = 4.5 = 6 · 480 / 640. Z = 28 in both
    // orientations, matching 640 · 4 / 90 = 28.4 from the longer side.
    const ExtentsCase cases[] = {
        {640, 480, 4, 1, {640, 480, 6, 5, 28}}, // Y = 4.5 rounded away from zero
        {640, 480, 4, 50, {640, 480, 320, 240, 28}},
        {640, 480, 4, 99, {640, 480, 634, 476, 28}}, // Y = 475.5 rounded up
        {480, 640, 4, 50, {480, 640, 240, 320, 28}}, // portrait: Y first
        {300, 300, 4, 50, {300, 300, 150, 150, 13}}, // square takes the landscape branch
        {0, 0, 4, 50, {0, 0, 0, -1, 0}},             // MulDiv by zero gives −1
    };
    for (const auto& c : cases) {
        const auto e = ProgressExtents({0, 0, c.w, c.h}, c.step, c.progress);
        EXPECT_EQ(e.W, c.expected.W);
        EXPECT_EQ(e.H, c.expected.H);
        EXPECT_EQ(e.X, c.expected.X) << c.w << "x" << c.h << " p" << c.progress;
        EXPECT_EQ(e.Y, c.expected.Y) << c.w << "x" << c.h << " p" << c.progress;
        EXPECT_EQ(e.Z, c.expected.Z) << c.w << "x" << c.h << " p" << c.progress;
    }
}

// Exact halves go to the even neighbour; values beyond int clamp to its limits; NaN gives 0.
TEST(NearestInt, RoundsHalvesToEvenAndSaturates) {
    // clang-format off
    const std::pair<double, int> cases[] = {
        {0.5, 0},   {1.5, 2},   {2.5, 2},  {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2},
        {-7.6, -8}, {1e300, std::numeric_limits<int>::max()},
        {-1e300, std::numeric_limits<int>::min()}, {std::nan(""), 0},
    };
    // clang-format on
    for (auto [v, expected] : cases) EXPECT_EQ(NearestInt(v), expected) << v;
}

// With y growing downward, a positive angle in radians turns clockwise on screen. At π the offset
// (3, 4) becomes (−3, −4), so (13, 24) goes to (7, 16). A quarter turn maps the offset (−80, −60)
// to (60, −80), so (240, 180) goes to (380, 160).
TEST(RotatePoints, TurnsClockwiseOnScreen) {
    struct Case {
        double angle;
        TPoint centre;
        std::vector<TPoint> in, out;
    };
    const Case cases[] = {
        {0, {10, 20}, {{3, 4}, {-7, 9}}, {{3, 4}, {-7, 9}}},
        {kPi, {10, 20}, {{13, 24}, {10, 20}, {7, 15}}, {{7, 16}, {10, 20}, {13, 25}}},
        {kPi / 2, {10, 20}, {{20, 20}, {10, 10}}, {{10, 30}, {20, 20}}}, // 3 o'clock to 6
        {-kPi / 2, {10, 20}, {{20, 20}}, {{10, 10}}},
        {kPi / 4, {10, 20}, {{20, 20}}, {{17, 27}}}, // (10, 0) goes to (7.07, 7.07)
        // The worked rectangle of "Rotational rectangle" at progress 25.
        {kPi / 2,
         {320, 240},
         {{240, 180}, {400, 180}, {400, 300}, {240, 300}},
         {{380, 160}, {380, 320}, {260, 320}, {260, 160}}},
    };
    for (const auto& c : cases) {
        std::vector<TPoint> points = c.in;
        // The centre is passed as two coordinates, and the points are changed in place.
        RotatePoints(points, c.centre.X, c.centre.Y, c.angle);
        EXPECT_EQ(points, c.out) << c.angle;
    }
}

// One arc point or fewer (including 0 and −3) gives an empty region.
TEST(SectorRegion, OnePointEnclosesNothing) {
    EXPECT_TRUE(SectorRegion(50, 50, 40, -kPi / 2, 0, 1).Empty());
    EXPECT_TRUE(SectorRegion(50, 50, 40, -kPi / 2, 0, 0).Empty());
    EXPECT_TRUE(SectorRegion(50, 50, 40, -kPi / 2, 0, -3).Empty());
}

TEST(SectorRegion, FullTurnLeavesTheLastWedgeBeforeTwelve) {
    // 100 arc points 3.6° apart from −90°, the last at 266.4°: the wedge from there back to 12
    // o'clock is not covered.
    const Region r = SectorRegion(60, 60, 50, -kPi / 2, 3 * kPi / 2, 100);
    struct Probe {
        int x, y;
        bool inside;
    };
    const Probe probes[] = {
        {62, 25, true},  // just right of 12 o'clock: the first step
        {58, 25, false}, // just left of 12 o'clock: the missing 3.6° wedge
        {100, 60, true}, {60, 100, true}, {20, 60, true},
        {60, 60, true},  {5, 5, false},   {115, 60, false}, // outside the disc
    };
    // (115, 60) lies 55 from the centre, past the radius 50; (5, 5) about 78.
    for (const auto& p : probes) EXPECT_EQ(r.Contains(p.x, p.y), p.inside) << p.x << "," << p.y;
}

TEST(SectorRegion, QuarterCoversTheQuadrantButItsLastStep) {
    // The 25 arc points of "Sweep clockwise" at progress 25 on a 640 × 480 picture.
    const Region r = SectorRegion(320, 240, 400, -kPi / 2, 0, 25);
    for (int y = 0; y < 480; y += 7)
        for (int x = 0; x < 640; x += 7) {
            const double deg = std::atan2(y + 0.5 - 240, x + 0.5 - 320) * 180 / kPi;
            const double dist = std::hypot(x + 0.5 - 320, y + 0.5 - 240);
            // One degree of margin inside each straight edge (−90°, −3.6°) and 5 pixels inside the
            // radius keep the probes clear of edge pixels.
            if (deg > -89 && deg < -4.6 && dist < 395) {
                EXPECT_TRUE(r.Contains(x, y)) << x << "," << y;
            }
            // Probes a degree beyond either edge must be outside whatever their distance.
            if (deg < -91 || deg > -2.6) {
                EXPECT_FALSE(r.Contains(x, y)) << x << "," << y;
            }
        }
}

struct SlatCase {
    const char* what;
    TRect start;
    TPoint move;
    TSlatBound bound;
    // Expected rectangles are in the same left, top, right, bottom form as start.
    std::vector<TRect> expected; // the rectangles the row adds
};

// The start rectangle is added, then moved by move while the bound holds against width 12 and
// height 10. "right": lefts 0, 5, 10 are below 12, and 15 stops the row. "pitch 0" and "wrong way"
// add only the start, so a move that never reaches the bound still ends.
TEST(SlatRow, AddsUntilTheBoundFails) {
    using B = TSlatBound;
    // clang-format off
    const SlatCase cases[] = {
        {"right", {0, 0, 2, 10}, {5, 0}, B::LeftBelowWidth, {{0, 0, 2, 10}, {5, 0, 7, 10}, {10, 0, 12, 10}}},
        {"down", {0, 1, 12, 3}, {0, 4}, B::TopBelowHeight, {{0, 1, 12, 3}, {0, 5, 12, 7}, {0, 9, 12, 11}}},
        // Moving left the last rectangle may lie wholly left of the picture: S.Right = 0 holds.
        {"left", {8, 0, 12, 10}, {-6, 0}, B::RightNotNegative, {{8, 0, 12, 10}, {2, 0, 6, 10}, {-4, 0, 0, 10}}},
        {"up", {0, 7, 12, 10}, {0, -5}, B::BottomNotNegative, {{0, 7, 12, 10}, {0, 2, 12, 5}, {0, -3, 12, 0}}},
        {"start fails", {12, 0, 14, 10}, {5, 0}, B::LeftBelowWidth, {}},
        {"pitch 0", {0, 0, 3, 10}, {0, 0}, B::LeftBelowWidth, {{0, 0, 3, 10}}},
        {"wrong way", {4, 0, 6, 10}, {-3, 0}, B::LeftBelowWidth, {{4, 0, 6, 10}}},
        {"pitch 0 up", {0, 4, 12, 6}, {0, 0}, B::BottomNotNegative, {{0, 4, 12, 6}}},
        {"empty start", {0, 0, 0, 10}, {0, 0}, B::LeftBelowWidth, {}},
    };
    // clang-format on
    for (const auto& c : cases) {
        const Region got = SlatRow(c.start, c.move, c.bound, 12, 10);
        const Region want = Region::FromRects(c.expected);
        // Probing from −6 covers rectangles lying wholly outside the picture, such as {−4, 0, 0,
        // 10}.
        for (int y = -6; y < 16; ++y)
            for (int x = -6; x < 18; ++x)
                ASSERT_EQ(got.Contains(x, y), want.Contains(x, y))
                    << c.what << " at " << x << "," << y;
    }
}

TEST(SlatRow, EndsNearTheLimitsOfInt) {
    // Left edges go big − 10, then big − 3; one more step would pass INT_MAX (big + 4 = INT_MAX +
    // 1). The row must still end and keep its rectangles.
    const int big = std::numeric_limits<int>::max() - 3;
    const Region r = SlatRow({big - 10, 0, big - 8, 1}, {7, 0}, TSlatBound::LeftBelowWidth,
                             std::numeric_limits<int>::max(), 1);
    EXPECT_FALSE(r.Empty());
}

TEST(RevealRegion, ChangesOnlyTheRegion) {
    Bitmap dest = test::OldPicture(9, 7);
    const Bitmap src = test::NewPicture(9, 7);
    // Only the 3 × 2 block from (2, 1) takes the incoming pixels.
    RevealRegion(dest, src, Region(TRect{2, 1, 5, 3}));
    const Bitmap want =
        test::Revealed(9, 7, [](int x, int y) { return x >= 2 && x < 5 && y >= 1 && y < 3; });
    EXPECT_EQ(test::FirstDifference(dest, want), "");
    // An empty region leaves the frame as it was.
    RevealRegion(dest, src, Region());
    EXPECT_EQ(test::FirstDifference(dest, want), "");
}

} // namespace
} // namespace imagesaver
