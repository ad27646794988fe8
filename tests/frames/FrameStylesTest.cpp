// Properties every style 0..150 must have: the frame at progress 100 is exactly the incoming
// picture; the one-pass composition gives the same frame (and the same generator state) as the
// literal sequence; degenerate pictures, pitches and steps end without faults.

#include <gtest/gtest.h>

#include "FrameTestSupport.h"
#include "frames/BuiltInStyles.h"
#include "platform/Random.h"

namespace imagesaver::test {
namespace {

struct Size {
    int W, H;
};

// For each size, style and path (observe false takes the one-pass composition, observe true the
// literal sequence), the frame at 100 must match the new picture pixel for pixel; the Pattern
// pictures give each pixel of a picture its own value, so a copy from a wrong place shows up as a
// mismatch.
TEST(FrameAllStyles, ProgressHundredIsExactlyTheIncomingPicture) {
    for (Size sz : {Size{64, 48}, Size{37, 53}}) {
        for (int style = 0; style <= 150; ++style) {
            for (bool observe : {false, true}) {
                // The screen starts at the unrelated grey set in Transition, so any pixel the
                // frame leaves unwritten also fails the comparison.
                Transition t(Pattern(sz.W, sz.H, 1), Pattern(sz.W, sz.H, 2));
                EXPECT_TRUE(t.Frame(style, 100, 4, observe) == t.New)
                    << "style " << style << " on " << sz.W << "x" << sz.H;
            }
        }
    }
}

// The loop starts at 1 because style 0 draws the incoming picture at every progress, as the
// degenerate test checks.
TEST(FrameAllStyles, ProgressZeroShowsTheOutgoingImage) {
    // Every style but the rectangle styles with earlier copies (12, 13, 14, 15, 16, 17, 29, 30,
    // 31, 32, 33, 34, 54 to 57), which make those copies at every progress.
    const auto hasEarlierCopies = [](int s) {
        // Sixteen styles are skipped: 12 to 17, 29 to 34 and 54 to 57.
        return (s >= 12 && s <= 17) || (s >= 29 && s <= 34) || (s >= 54 && s <= 57);
    };
    for (int style = 1; style <= 150; ++style) {
        if (hasEarlierCopies(style)) continue;
        for (bool observe : {false, true}) {
            Transition t(Pattern(40, 30, 1), Pattern(40, 30, 2));
            EXPECT_TRUE(t.Frame(style, 0, 4, observe) == t.Old) << style;
        }
    }
}

// Both runs start from seed 12345, so equal screens and an equal seed afterwards mean the fused
// path draws from the generator as often, and in the same order, as the literal one; ASSERT stops
// at the first mismatch instead of reporting every later combination.
TEST(FrameAllStyles, OnePassCompositionEqualsTheLiteralSequence) {
    for (Size sz : {Size{64, 48}, Size{45, 71}, Size{301, 17}}) {
        const Bitmap oldImage = Pattern(sz.W, sz.H, 1);
        const Bitmap newImage = Pattern(sz.W, sz.H, 2);
        for (int style = 0; style <= 150; ++style) {
            // The progress list covers both ends, the values just inside them, and the uneven 73.
            for (int progress : {0, 1, 25, 50, 73, 99, 100}) {
                SetRandSeed(12345);
                Transition literal(oldImage, newImage);
                literal.Frame(style, progress, 4, true);
                const std::uint32_t literalSeed = RandSeed();
                SetRandSeed(12345);
                Transition fused(oldImage, newImage);
                fused.Frame(style, progress, 4, false);
                ASSERT_TRUE(fused.Screen == literal.Screen)
                    << "style " << style << " progress " << progress << " on " << sz.W << "x"
                    << sz.H;
                ASSERT_EQ(RandSeed(), literalSeed) << style;
            }
        }
    }
}

// The expected frame is drawn into a copy of the old picture while the harness screen starts grey,
// so equality also requires the frame to write the old pixels; reseeding with 99 before each run
// gives the random styles the same draws.
TEST(FrameAllStyles, CatalogueSlotsDrawTheBuiltInFrame) {
    const Bitmap oldImage = Pattern(50, 30, 1);
    const Bitmap newImage = Pattern(50, 30, 2);
    for (int style = 1; style <= 127; ++style) {
        for (int progress : {0, 33, 100}) {
            SetRandSeed(99);
            Transition t(oldImage, newImage);
            t.Frame(style, progress);
            SetRandSeed(99);
            Bitmap dest = oldImage;
            DrawBuiltInStyle(dest, newImage, newImage.Bounds(), 4, progress, style);
            ASSERT_TRUE(dest == t.Screen) << style << " at " << progress;
        }
    }
}

TEST(FrameAllStyles, DegeneratePicturesAndStepsEndWithoutFaults) {
    // These include one-pixel-thin strips in both directions and pictures smaller than the style
    // grids.
    const Size sizes[] = {{1, 1}, {1, 4000}, {4000, 1}, {2, 3}, {7, 1}, {3, 200}, {11, 10}};
    for (Size sz : sizes) {
        const Bitmap oldImage = Pattern(sz.W, sz.H, 1);
        const Bitmap newImage = Pattern(sz.W, sz.H, 2);
        // Steps run from 1 to 100.
        for (int step : {1, 4, 91, 100}) {
            for (int style = 0; style <= 150; ++style) {
                for (int progress : {0, 1, 50, 99, 100}) {
                    Transition t(oldImage, newImage);
                    ASSERT_NO_THROW(t.Frame(style, progress, step))
                        << style << " " << sz.W << "x" << sz.H;
                    // Only these cases have a known result, the new picture; at other progress
                    // values only the absence of a throw is checked.
                    if (progress == 100 || style == 0) {
                        ASSERT_TRUE(t.Screen == t.New) << style;
                    }
                }
            }
        }
    }
}

// A 0 × 0 transition has no pixels, so only the absence of a throw is checked, at 50 and 100.
TEST(FrameAllStyles, EmptyPicturesDrawNothing) {
    for (int style = 0; style <= 150; ++style) {
        Transition t(0, 0);
        EXPECT_NO_THROW(t.Frame(style, 50)) << style;
        EXPECT_NO_THROW(t.Frame(style, 100)) << style;
    }
}

} // namespace
} // namespace imagesaver::test
