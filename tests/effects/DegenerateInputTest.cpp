#include <gtest/gtest.h>

#include "TestPictures.h"
#include "effects/Effect.h"
#include "frames/ProgressExtents.h"

namespace imagesaver {
namespace {

constexpr int kFade = 118;

Bitmap Frame(int number, int w, int h, int progress, int step) {
    Bitmap dest(w, h, 0xff102030u);
    const Bitmap src(w, h, 0xffa0b0c0u);
    Effects(number).Proc(dest, src, {0, 0, w, h}, step, progress);
    return dest;
}

// Every procedure of the catalogue on tiny and extremely elongated pictures, at the ends of the
// progress it is called with and at the ends of Step: every loop ends, nothing faults (the
// sanitizer builds check the memory accesses), and only the two pictures' colours appear (but
// in the fade, which mixes them).
TEST(DegenerateInput, EveryProcedureDrawsWithoutFault) {
    const std::pair<int, int> sizes[] = {{1, 1}, {1, 4000}, {4000, 1}, {2, 3}, {7, 1}};
    for (auto [w, h] : sizes)
        for (int number = 1; number <= kEffectCount; ++number)
            for (int step : {1, 100})
                for (int progress : {1, 50, 99}) {
                    const Bitmap frame = Frame(number, w, h, progress, step);
                    ASSERT_EQ(frame.Width(), w);
                    ASSERT_EQ(frame.Height(), h);
                    if (number == kFade) continue;
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x) {
                            const Pixel p = frame.At(x, y);
                            ASSERT_TRUE(p == 0xff102030u || p == 0xffa0b0c0u)
                                << number << " at " << progress << " step " << step << " on " << w
                                << "x" << h;
                        }
                }
}

struct DegenerateCase {
    const char* what;
    int number, w, h, step, progress;
};

// The choice for frames whose pitch is undefined or 0: the outgoing image.
TEST(DegenerateInput, UndefinedOrZeroPitchShowsTheOutgoingImage) {
    const DegenerateCase cases[] = {
        // Z = MulDiv(30, 1, 90) = 0: every pitch divides by zero.
        {"Z = 0, blind vertically", 136, 30, 20, 1, 60},
        {"Z = 0, blind horizontally", 137, 30, 20, 1, 60},
        {"Z = 0, rectangular shred", 142, 30, 20, 1, 60},
        // Step above 90: Z exceeds the side, the pitch W div Z is 0.
        {"step 100, blind vertically", 136, 640, 480, 100, 60},
        {"step 100, blind horizontally", 137, 640, 480, 100, 60},
        {"step 100, rectangular shred", 142, 640, 480, 100, 60},
        // X = 0 below 50 pixels at progress 1: the uneven pitch is 0.
        {"X = 0, uneven blind from left", 138, 40, 30, 4, 1},
        {"X = 0, uneven blind from right", 139, 40, 30, 4, 1},
        // Very elongated: Y = MulDiv(40, 1, 4000) = 0 for the 4000-wide strip at progress 1.
        {"Y = 0, uneven blind from top", 140, 4000, 3, 4, 1},
        {"Y = 0, uneven blind from bottom", 141, 4000, 3, 4, 1},
        // Bands of a picture much wider than high: H div Z = 0.
        {"no bands, rectangles from left at 1", 145, 4000, 20, 4, 1},
    };
    for (const auto& c : cases) {
        const Bitmap old = test::OldPicture(c.w, c.h);
        Bitmap dest = old;
        Effects(c.number).Proc(dest, test::NewPicture(c.w, c.h), {0, 0, c.w, c.h}, c.step,
                               c.progress);
        EXPECT_EQ(dest, old) << c.what;
    }
}

TEST(DegenerateInput, RectanglesKeepTheirSlatsWhenOnlyTheBandsAreUndefined) {
    // 30 × 20 at Step 1: Z = 0, so no bands; the slats of the uneven blind still draw.
    const int w = 30, h = 20, progress = 60;
    const auto e = ProgressExtents({0, 0, w, h}, 1, progress);
    ASSERT_EQ(e.Z, 0);
    Bitmap dest = test::OldPicture(w, h);
    Effects(145).Proc(dest, test::NewPicture(w, h), {0, 0, w, h}, 1, progress);
    const int slat = e.X * progress / 100; // X = 18: slats [0, 10) and [18, 28)
    const Bitmap want = test::Revealed(w, h, [&](int x, int) { return x % e.X < slat; });
    EXPECT_EQ(test::FirstDifference(dest, want), "");
}

TEST(DegenerateInput, ProgressOutsideItsRangeStaysInside) {
    // The engine never passes these; a procedure still must not read or write out of bounds.
    for (int number = 128; number <= kEffectCount; ++number)
        for (int progress : {0, 100, 127, -5}) {
            const Bitmap frame = Frame(number, 33, 17, progress, 4);
            ASSERT_EQ(frame.Width(), 33) << number;
        }
}

} // namespace
} // namespace imagesaver
