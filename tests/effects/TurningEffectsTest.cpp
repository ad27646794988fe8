#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "TestPictures.h"
#include "effects/Effect.h"
#include "effects/Primitives.h"

namespace imagesaver {
namespace {

constexpr double kDeg = 180 / std::numbers::pi;

Bitmap Frame(int number, int w, int h, int progress, int step = 4) {
    Bitmap dest = test::OldPicture(w, h);
    Effects(number).Proc(dest, test::NewPicture(w, h), {0, 0, w, h}, step, progress);
    return dest;
}

bool Shown(const Bitmap& frame, int x, int y) {
    return (frame.At(x, y) & 0x800000u) != 0;
}

// The sector of a sweep at 640 × 480, checked away from its straight edges (a degree of margin)
// and well inside its arc: the region between is left to the polygon's pixel-centre rule.
void ExpectSector(const Bitmap& frame, double fromDeg, double toDeg) {
    for (int y = 0; y < 480; y += 3)
        for (int x = 0; x < 640; x += 3) {
            const double deg = std::atan2(y + 0.5 - 240, x + 0.5 - 320) * kDeg;
            const double dist = std::hypot(x + 0.5 - 320, y + 0.5 - 240);
            if (deg > fromDeg + 1 && deg < toDeg - 1 && dist > 2 && dist < 395) {
                ASSERT_TRUE(Shown(frame, x, y)) << x << "," << y;
            }
            if (deg < fromDeg - 1 || deg > toDeg + 1) {
                ASSERT_FALSE(Shown(frame, x, y)) << x << "," << y;
            }
        }
}

TEST(TurningEffects, SweepClockwiseAtQuarterShowsTheTopRightQuarterButItsLastStep) {
    // Arc points at −90°, −86.4°, …, −3.6°: the wedge just above 3 o'clock stays out.
    ExpectSector(Frame(143, 640, 480, 25), -90, -3.6);
}

TEST(TurningEffects, SweepAnticlockwiseAtQuarterShowsTheTopLeftQuarter) {
    // Angles from −90° down to −176.4°, written here as the range [−176.4°, −90°].
    ExpectSector(Frame(144, 640, 480, 25), -176.4, -90);
}

TEST(TurningEffects, SweepsReachTheCornersWithTheHalfDiagonal) {
    // At 99 the sector spans 352.8°: every corner lies in it (the radius 400 covers them).
    for (int number : {143, 144}) {
        const Bitmap frame = Frame(number, 640, 480, 99);
        for (auto [x, y] : {std::pair{0, 0}, {639, 0}, {0, 479}, {639, 479}})
            EXPECT_TRUE(Shown(frame, x, y)) << number << " corner " << x << "," << y;
    }
}

TEST(TurningEffects, SweepsAtProgressOneShowNothing) {
    for (int number : {143, 144}) EXPECT_EQ(Frame(number, 640, 480, 1), test::OldPicture(640, 480));
}

TEST(TurningEffects, RotationalRectangleAtQuarterStandsUpright) {
    // The 160 × 120 extent turned by a quarter: an upright 120 × 160 rectangle.
    const Bitmap want = test::Revealed(
        640, 480, [](int x, int y) { return x >= 260 && x < 380 && y >= 160 && y < 320; });
    EXPECT_EQ(test::FirstDifference(Frame(149, 640, 480, 25), want), "");
}

TEST(TurningEffects, RotationalStarAtHalfCoversWhatTheUnturnedStarCovers) {
    // X = 320, Y = 240, turned by π: arms to x = −320 and 960, to y = −240 and 720.
    const TPoint star[] = {{-320, 240}, {160, 120}, {320, -240}, {480, 120},
                           {960, 240},  {480, 360}, {320, 720},  {160, 360}};
    Bitmap want = test::OldPicture(640, 480);
    RevealRegion(want, test::NewPicture(640, 480), Region::FromPolygon(star));
    const Bitmap frame = Frame(150, 640, 480, 50);
    EXPECT_EQ(test::FirstDifference(frame, want), "");
    // Four notches at the corners, between the arms; the rest shows.
    for (auto [x, y] : {std::pair{0, 0}, {639, 0}, {0, 479}, {639, 479}})
        EXPECT_FALSE(Shown(frame, x, y));
    for (auto [x, y] : {std::pair{320, 240}, {320, 2}, {2, 240}, {637, 240}, {320, 477}})
        EXPECT_TRUE(Shown(frame, x, y));
}

TEST(TurningEffects, RotationsGrowFromTheCentre) {
    for (int number : {149, 150}) {
        const Bitmap early = Frame(number, 640, 480, 5);
        EXPECT_TRUE(Shown(early, 320, 240)) << number;
        EXPECT_FALSE(Shown(early, 100, 100)) << number;
    }
}

} // namespace
} // namespace imagesaver
