// The worked values of the rectangle styles: their copies' rectangles, and the exact set of
// pixels a frame takes from the incoming picture (old and new pictures of one colour each).

#include <gtest/gtest.h>

#include <vector>

#include "FrameTestSupport.h"
#include "frames/RectangleStyles.h"
#include "frames/StretchFlip.h"

namespace imagesaver::test {
namespace {

TEST(FrameRectangleStyles, WorkedMeasures) {
    // 640 × 480 at progress 50: X = 320, the whole picture squeezed into the right half.
    const TRectangleCopies s1 = RectangleStyleCopies(1, ProgressExtents({0, 0, 640, 480}, 4, 50));
    ASSERT_EQ(s1.Count, 1);
    EXPECT_EQ(s1.Last().D, (TRect{320, 0, 640, 480}));
    EXPECT_EQ(s1.Last().S, (TRect{0, 0, 640, 480}));
    // A portrait picture takes Y from the height: Y = 320, X = 240.
    const TProgressExtents portrait = ProgressExtents({0, 0, 480, 640}, 4, 50);
    EXPECT_EQ(portrait.X, 240);
    EXPECT_EQ(portrait.Y, 320);
    EXPECT_EQ(RectangleStyleCopies(19, portrait).Last().D, (TRect{0, 0, 480, 320}));
    EXPECT_EQ(RectangleStyleCopies(2, portrait).Last().D, (TRect{0, 0, 240, 640}));
}

TEST(FrameRectangleStyles, RollWidths) {
    struct Case {
        int Style, X, Y;
        TRect RollD, RollS;
    };
    // 640 × 480: W div 5 = 128, W div 10 = 64; H div 5 = 96, H div 10 = 48.
    const Case cases[] = {
        {14, 100, 75, {100, 0, 150, 480}, {150, 0, 200, 480}},  // X < 128: r = x2 = 50
        {14, 300, 225, {300, 0, 364, 480}, {364, 0, 428, 480}}, // r = 64
        {14, 600, 450, {600, 0, 620, 480}, {620, 0, 640, 480}}, // X + 128 > 640: r = 20
        {15, 100, 75, {490, 0, 540, 480}, {440, 0, 490, 480}},  // e = 540: e + 128 > 640, r = x2
        {15, 600, 450, {20, 0, 40, 480}, {0, 0, 20, 480}},      // e = 40 < 128: r = e div 2
        {31, 50, 40, {0, 40, 640, 60}, {0, 60, 640, 80}},       // Y < 96: r = y2 = 20
        {32, 400, 300, {0, 132, 640, 180}, {0, 84, 640, 132}},  // e = 180: r = 48
    };
    for (const Case& c : cases) {
        const TRectangleCopies copies = RectangleStyleCopies(c.Style, {640, 480, c.X, c.Y, 28});
        ASSERT_EQ(copies.Count, 2);
        EXPECT_EQ(copies.Copies[0].D, c.RollD) << c.Style << " X " << c.X;
        EXPECT_EQ(copies.Copies[0].S, c.RollS) << c.Style << " X " << c.X;
        EXPECT_EQ(copies.Copies[0].MirrorX, c.Style == 14 || c.Style == 15);
        EXPECT_EQ(copies.Copies[0].MirrorY, c.Style == 31 || c.Style == 32);
    }
}

struct PixelSetCase {
    int Style, Progress;
    std::vector<TRect> NewPixels; // the union of these, on a 64 × 48 picture
};

// 64 × 48 at progress 50: X = 32, Y = 24, x2 = 16, y2 = 12, w2 = 32, h2 = 24.
const PixelSetCase kPixelSets[] = {
    {1, 50, {{32, 0, 64, 48}}},
    {4, 50, {{0, 0, 32, 48}}},
    {5, 0, {}},
    {12, 0, {{0, 0, 1, 48}}}, // the first copy is made at every progress
    {12, 50, {{0, 0, 17, 48}, {47, 0, 64, 48}}},
    {16, 50, {{0, 0, 64, 48}}},
    {29, 0, {{0, 0, 64, 1}}},
    {35, 50, {{32, 24, 64, 48}}},
    {53, 50, {{16, 12, 48, 36}}},
    {54, 50, {{0, 0, 64, 12}, {0, 36, 64, 48}, {0, 0, 16, 48}, {48, 0, 64, 48}}},
    {55, 0, {{0, 0, 1, 1}, {0, 47, 1, 48}, {63, 47, 64, 48}}},
    {57, 50, {{0, 0, 17, 25}, {31, 0, 64, 13}, {48, 23, 64, 48}, {0, 36, 33, 48}}},
};

TEST(FrameRectangleStyles, FramePixelSets) {
    for (const PixelSetCase& c : kPixelSets) {
        for (bool observe : {false, true}) {
            Transition t(64, 48);
            t.Frame(c.Style, c.Progress, 4, observe);
            RegionBuilder expected;
            for (const TRect& r : c.NewPixels) expected.Add(r);
            EXPECT_TRUE(SameSet(PixelsEqual(t.Screen, kNew), expected.Build()))
                << "style " << c.Style << " at " << c.Progress;
            EXPECT_TRUE(PixelsEqual(t.Screen, 0xff777777u).Empty()); // every pixel redrawn
        }
    }
}

TEST(FrameRectangleStyles, StretchFlipMirrorsIntoTheSameRectangle) {
    Bitmap src(4, 2);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y) src.At(x, y) = kOpaque | static_cast<Pixel>(10 * y + x);
    Bitmap dest(8, 4, kOld);
    StretchFlip(dest, {2, 1, 6, 3}, src, {0, 0, 4, 2}, true, false);
    for (int x = 2; x < 6; ++x) {
        EXPECT_EQ(dest.At(x, 1), src.At(5 - x, 0));
        EXPECT_EQ(dest.At(x, 2), src.At(5 - x, 1));
    }
    EXPECT_EQ(dest.At(1, 1), kOld);
    EXPECT_EQ(dest.At(6, 1), kOld);

    Bitmap flipped(8, 4, kOld);
    // The source rectangle is clipped to the picture first: only columns 2 and 3 remain.
    StretchFlip(flipped, {0, 0, 2, 2}, src, {2, -5, 9, 2}, false, true);
    EXPECT_EQ(flipped.At(0, 0), src.At(2, 1));
    EXPECT_EQ(flipped.At(1, 1), src.At(3, 0));
}

} // namespace
} // namespace imagesaver::test
