/*
 * Tests how a decoded picture is sized and placed for a control: FitSize and FitPicture apply the
 * fit modes, FitBackdrop and ComposeOnBackdrop handle tiled or stretched backdrops and random
 * placement, and PreparePicture pads against the previous picture. The expected values are worked
 * numbers, with the control's Color set to blue so that bands and margins can be told apart from
 * the red picture. The random-placement tests reseed the process generator, replay its draws, and
 * compare its state to count how many draws were used. LoadOptionsFor is checked for which fit
 * settings it passes on to the decoder.
 */
#include "pictures/PicturePreparation.h"

#include "pictures/PictureScaler.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

namespace imagesaver {
namespace {

constexpr std::uint32_t kBlueColor = 0xff0000; // 0x00BBGGRR
// The same blue as it appears in the bitmap, 0xAARRGGBB with opaque alpha.
constexpr Pixel kBlue = ColorToPixel(kBlueColor);
constexpr Pixel kRed = 0xffff0000u;

PictureControl Control(int w, int h) {
    PictureControl c;
    c.Width = w;
    c.Height = h;
    // Every test control uses blue as its Color, so bands and uncovered areas show as kBlue.
    c.Color = kBlueColor;
    return c;
}

struct FitCase {
    const char* name;
    PictureSize picture;
    PictureSize control;
    // Judging by the case names: 0 shrinks, 1 crops, 2 always scales, and any other value leaves
    // the size alone.
    int mode;
    PictureSize expected;
};

class FitSizeTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitSizeTest, GivesTheSizeOfTheRule) {
    const FitCase& c = GetParam();
    EXPECT_EQ(FitSize(c.picture, c.control.Width, c.control.Height, c.mode), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FitSizeTest,
    ::testing::Values(
        FitCase{
            "ShrinkWiderRatioTakesTheHeightBranchOnTie", {1000, 900}, {800, 600}, 0, {666, 600}},
        FitCase{"ShrinkLeavesASmallerPictureAlone", {640, 480}, {800, 600}, 0, {640, 480}},
        FitCase{"ShrinkWidePicture", {1600, 400}, {800, 600}, 0, {800, 200}},
        FitCase{"ShrinkOneAxisOver", {801, 100}, {800, 600}, 0, {800, 99}},
        FitCase{"AlwaysScaleEnlargesEqualRatioByHeight", {400, 300}, {800, 600}, 2, {800, 600}},
        FitCase{"AlwaysScaleTallPicture", {100, 400}, {800, 600}, 2, {150, 600}},
        FitCase{"SliverKeepsOneRow", {100000, 10}, {800, 600}, 0, {800, 1}},
        FitCase{"CropWhenLarger", {1000, 500}, {800, 600}, 1, {800, 600}},
        FitCase{"CropLeavesSmallerAlone", {640, 480}, {800, 600}, 1, {640, 480}},
        FitCase{"OtherModeLeavesAlone", {2000, 1500}, {800, 600}, 3, {2000, 1500}},
        FitCase{"Mode255LeavesAlone", {2000, 1500}, {800, 600}, 255, {2000, 1500}},
        FitCase{"ZeroSizedControlLeavesAlone", {2000, 1500}, {0, 0}, 0, {2000, 1500}}),
    [](const auto& tc) { return std::string(tc.param.name); });

// Columns 100..899 of a 1000 × 500 picture with Color bands of 50 rows above and below.
TEST(FitPictureTest, CropModeCutsTheMiddleAndBandsTheRest) {
    Bitmap picture(1000, 500);
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 1000; ++x) picture.At(x, y) = kOpaque | static_cast<Pixel>(x);
    // Cropping 1000 to 800 columns drops 100 on each side; the 500 rows inside 600 are centred
    // with 50-row bands above and below.
    FitPicture(picture, {}, 1, Control(800, 600));
    ASSERT_EQ(picture.Width(), 800);
    ASSERT_EQ(picture.Height(), 600);
    EXPECT_EQ(picture.At(0, 49), kBlue);
    EXPECT_EQ(picture.At(0, 50), kOpaque | 100u);
    EXPECT_EQ(picture.At(799, 549), kOpaque | 899u);
    EXPECT_EQ(picture.At(799, 550), kBlue);
}

TEST(FitPictureTest, ShrinkUsesTheFullSizeOfAReducedDecode) {
    // A 3000 × 2000 picture decoded at 3/8 arrives as 1125 × 750 but must fit like the full one.
    Bitmap reduced(1125, 750, kRed);
    // Measured by itself, 1125 × 750 fits inside 1920 × 1080 and would stay as it is. Measured by
    // the full 3000 × 2000, the height limits, giving 3000 · 1080 / 2000 = 1620.
    FitPicture(reduced, {3000, 2000}, 0, Control(1920, 1080));
    EXPECT_EQ(reduced.Width(), 1620);
    EXPECT_EQ(reduced.Height(), 1080);
}

// A backdrop is kept at the size it is shown: stretched to the control, or, tiled, only the
// part of a large tile that shows. A tile within the control and an unsized control keep it.
struct BackdropCase {
    const char* Name;
    int Mode, TileW, TileH, ControlW, ControlH, KeptW, KeptH;
};
class FitBackdropTest : public ::testing::TestWithParam<BackdropCase> {};

TEST_P(FitBackdropTest, KeepsWhatShows) {
    const BackdropCase& c = GetParam();
    Bitmap backdrop(c.TileW, c.TileH, kRed);
    // A marked corner shows where the kept part of a tile starts.
    backdrop.At(0, 0) = 0xff00ff00u;
    FitBackdrop(backdrop, c.Mode, c.ControlW, c.ControlH);
    EXPECT_EQ(backdrop.Width(), c.KeptW);
    EXPECT_EQ(backdrop.Height(), c.KeptH);
    if (c.Mode == 1) {
        EXPECT_EQ(backdrop.At(0, 0), 0xff00ff00u); // tiles start at the corner
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FitBackdropTest,
    ::testing::Values(BackdropCase{"StretchedLarge", 2, 4000, 3000, 800, 600, 800, 600},
                      BackdropCase{"StretchedSmall", 2, 40, 30, 800, 600, 800, 600},
                      BackdropCase{"TiledLarge", 1, 4000, 3000, 800, 600, 800, 600},
                      BackdropCase{"TiledWideOnly", 1, 4000, 30, 800, 600, 800, 30},
                      BackdropCase{"TiledSmall", 1, 40, 30, 800, 600, 40, 30},
                      BackdropCase{"NoControlSize", 2, 4000, 3000, 0, 0, 4000, 3000}),
    [](const auto& tc) { return std::string(tc.param.Name); });

TEST(ScalePictureTest, KeepsFlatColourAndOpacityBothWays) {
    // 7 × 5 shrinks both axes, 300 × 200 enlarges both, and 13 × 170 shrinks one axis while
    // enlarging the other.
    for (auto [w, h] : {std::pair{7, 5}, std::pair{300, 200}, std::pair{13, 170}}) {
        const Bitmap scaled = ScalePicture(Bitmap(97, 61, 0xff123456u), w, h);
        ASSERT_EQ(scaled.Width(), w);
        ASSERT_EQ(scaled.Height(), h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ASSERT_EQ(scaled.At(x, y), 0xff123456u) << x << "," << y;
    }
}

TEST(ScalePictureTest, AveragesTheAreaWhenShrinking) {
    Bitmap stripes(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) stripes.At(x, y) = x % 2 ? 0xffffffffu : 0xff000000u;
    // Each output pixel covers one black and one white column: 127.5 comes out as 0x80.
    const Bitmap half = ScalePicture(stripes, 2, 1);
    EXPECT_EQ(half.At(0, 0), 0xff808080u);
    EXPECT_EQ(half.At(1, 0), 0xff808080u);
}

TEST(ScalePictureTest, InterpolatesWhenEnlarging) {
    Bitmap two(2, 1);
    two.At(0, 0) = 0xff000000u;
    two.At(1, 0) = 0xff0000ffu;
    // Output centres map to source x = −0.25, 0.25, 0.75 and 1.25. The ends are clamped, and the
    // middle two take 0.25 · 255 ≈ 64 and 0.75 · 255 ≈ 191 of the blue channel.
    const Bitmap four = ScalePicture(two, 4, 1);
    EXPECT_EQ(four.At(0, 0), 0xff000000u); // clamped edge
    EXPECT_EQ(four.At(1, 0) & 0xff, 64u);  // a quarter of the way
    EXPECT_EQ(four.At(2, 0) & 0xff, 191u);
    EXPECT_EQ(four.At(3, 0), 0xff0000ffu);
}

// Worked example: previous 800 × 600, next 640 × 480 → 803 × 603 with the picture at (82, 62).
TEST(PadPictureTest, CoversThePreviousPictureWithMargins) {
    PicturePreparation prep;
    // Mode 3 leaves the size alone, so only padding changes it.
    prep.FitMode = 3;
    prep.PreviousPicture = Bitmap(800, 600);
    Bitmap picture(640, 480, kRed);
    ASSERT_TRUE(PreparePicture(picture, prep, Control(1024, 768)));
    EXPECT_EQ(picture.Width(), 803);
    EXPECT_EQ(picture.Height(), 603);
    // The extra 163 columns split as 82 before and 81 after; the extra 123 rows split as 62 and
    // 61.
    EXPECT_EQ(prep.ImageRect, (TRect{82, 62, 722, 542}));
    EXPECT_EQ(picture.At(81, 62), kBlue);
    EXPECT_EQ(picture.At(82, 62), kRed);
    EXPECT_EQ(picture.At(721, 541), kRed);
    EXPECT_EQ(picture.At(722, 541), kBlue);
    // The next picture is measured against the 640 × 480 copy, not the padded 803 × 603.
    EXPECT_EQ(prep.PreviousPicture.Width(), 640);
    Bitmap next(640, 480, kRed);
    ASSERT_TRUE(PreparePicture(next, prep, Control(1024, 768)));
    EXPECT_EQ(next.Width(), 640);
    EXPECT_EQ(prep.ImageRect, (TRect{0, 0, 640, 480}));
}

struct PadCase {
    const char* name;
    bool padToClient;
    int backdropMode;
    PictureSize previous;
    PictureSize picture;
    PictureSize expected;
    TRect imageRect;
};

class PadRuleTest : public ::testing::TestWithParam<PadCase> {};

TEST_P(PadRuleTest, EnlargesOnlyWhenTheRuleSays) {
    const PadCase& c = GetParam();
    PicturePreparation prep;
    prep.FitMode = 3;
    prep.PadToClient = c.padToClient;
    // BackdropMode is stored in a byte, hence the cast.
    prep.BackdropMode = static_cast<std::uint8_t>(c.backdropMode);
    if (c.backdropMode) prep.BackdropPicture = Bitmap(8, 8, kRed);
    // A zero width means no previous picture at all.
    if (c.previous.Width) prep.PreviousPicture = Bitmap(c.previous.Width, c.previous.Height);
    Bitmap picture(c.picture.Width, c.picture.Height, kRed);
    ASSERT_TRUE(PreparePicture(picture, prep, Control(200, 100)));
    EXPECT_EQ((PictureSize{picture.Width(), picture.Height()}), c.expected);
    EXPECT_EQ(prep.ImageRect, c.imageRect);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, PadRuleTest,
    ::testing::Values(
        PadCase{"FirstPictureComparesWithItself", false, 0, {}, {50, 40}, {50, 40}, {0, 0, 50, 40}},
        PadCase{"SmallerPreviousDoesNotEnlarge",
                false,
                0,
                {10, 10},
                {50, 40},
                {50, 40},
                {0, 0, 50, 40}},
        PadCase{"TallerPreviousEnlargesBothAxes",
                false,
                0,
                {10, 60},
                {50, 40},
                {53, 63},
                {2, 12, 52, 52}},
        PadCase{"PadToClientAlwaysEnlarges", true, 0, {}, {200, 100}, {203, 103}, {2, 2, 202, 102}},
        PadCase{"PadToClientSmallPicture", true, 0, {}, {50, 40}, {203, 103}, {77, 32, 127, 72}},
        PadCase{"BackdropNeverPads", false, 1, {400, 400}, {50, 40}, {200, 100}, {0, 0, 50, 40}}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(ComposeOnBackdropTest, TilesTheBackdropAndCentresThePicture) {
    PicturePreparation prep;
    prep.BackdropMode = 1;
    prep.BackdropPicture = Bitmap(2, 2, 0xff00ff00u);
    prep.BackdropPicture.At(1, 1) = 0xff000000u;
    Bitmap picture(4, 2, kRed);
    // The 4 × 2 picture is centred at ((10 − 4) / 2, (6 − 2) / 2) = (3, 2), so it covers x 3..6
    // and y 2..3.
    ComposeOnBackdrop(picture, prep, Control(10, 6));
    // clang-format on
    ASSERT_EQ(picture.Width(), 10);
    EXPECT_EQ(picture.At(0, 0), 0xff00ff00u);
    EXPECT_EQ(picture.At(9, 5), 0xff000000u);
    EXPECT_EQ(picture.At(3, 2), kRed);
    EXPECT_EQ(picture.At(6, 3), kRed);
    // (2, 2) and (7, 3) lie just outside the picture and show tile pixels (0, 0) and (1, 1).
    EXPECT_EQ(picture.At(2, 2), 0xff00ff00u);
    EXPECT_EQ(picture.At(7, 3), 0xff000000u);
}

TEST(ComposeOnBackdropTest, StretchesTheBackdropToTheControl) {
    PicturePreparation prep;
    prep.BackdropMode = 2;
    prep.BackdropPicture = Bitmap(3, 3, 0xff00ff00u);
    Bitmap picture(2, 2, kRed);
    ComposeOnBackdrop(picture, prep, Control(40, 20));
    ASSERT_EQ(picture.Width(), 40);
    EXPECT_EQ(picture.At(0, 0), 0xff00ff00u);
    EXPECT_EQ(picture.At(39, 19), 0xff00ff00u);
    // A 2 × 2 picture in a 40 × 20 control starts at (19, 9).
    EXPECT_EQ(picture.At(19, 9), kRed);
}

TEST(ComposeOnBackdropTest, NothingWithoutBackdropOrRandomPosition) {
    PicturePreparation prep;
    Bitmap picture(4, 2, kRed);
    // Without a backdrop or random position the picture is not composed and keeps its own size.
    ComposeOnBackdrop(picture, prep, Control(10, 6));
    EXPECT_EQ(picture.Width(), 4);
}

TEST(ComposeOnBackdropTest, RandomPositionDrawsFromTheProcessGenerator) {
    PicturePreparation prep;
    prep.RandomPosition = true;
    // Reseeding before and after replays the same two draws, bounded by the room left on each
    // axis, that ComposeOnBackdrop will make.
    SetRandSeed(12345);
    const int x = Random(100 - 30), y = Random(50 - 20);
    SetRandSeed(12345);
    Bitmap picture(30, 20, kRed);
    ComposeOnBackdrop(picture, prep, Control(100, 50));
    EXPECT_EQ(picture.At(x, y), kRed);
    EXPECT_EQ(picture.At(x + 29, y + 19), kRed);
    if (x > 0) {
        // The area around the picture is filled with the control's Color.
        EXPECT_EQ(picture.At(x - 1, y), kBlue);
    }
}

// Larger than the control on one axis: that axis is centred (no room to draw from), the other
// is drawn at random.
TEST(ComposeOnBackdropTest, RandomPositionCentresAnAxisWithoutRoom) {
    PicturePreparation prep;
    prep.RandomPosition = true;
    SetRandSeed(777);
    const int y = Random(50 - 20);
    SetRandSeed(777);
    Bitmap picture(140, 20);
    // Row 0 holds each column's index, so the horizontal offset can be read back after composing.
    for (int x = 0; x < 140; ++x) picture.At(x, 0) = kOpaque | static_cast<Pixel>(x);
    ComposeOnBackdrop(picture, prep, Control(100, 50));
    ASSERT_EQ(picture.Width(), 100);
    // Comparing generator states proves that exactly one draw, Random(30) for y, was used; the
    // wider axis draws nothing.
    EXPECT_EQ(picture.At(0, y), kOpaque | 20u); // offset (100 − 140) div 2 = −20
    EXPECT_EQ(RandSeed(), [] {
        SetRandSeed(777);
        Random(30);
        return RandSeed();
    }());
}

TEST(ComposeOnBackdropTest, NoRandomDrawWhenThePictureFillsTheControl) {
    PicturePreparation prep;
    prep.RandomPosition = true;
    SetRandSeed(5);
    Bitmap picture(100, 50, kRed);
    ComposeOnBackdrop(picture, prep, Control(100, 50));
    // With no room on either axis, the seed is left unchanged.
    EXPECT_EQ(RandSeed(), 5u);
}

TEST(LoadPictureTest, AFailedLoadLeavesThePictureAndSwallowsTheError) {
    PicturePreparation prep;
    Bitmap picture(3, 3, kRed);
    // The missing file's error is caught and reported only as false.
    EXPECT_FALSE(LoadPicture(picture, "/nonexistent/folder/x.jpg", prep, Control(10, 10)));
    EXPECT_EQ(picture, Bitmap(3, 3, kRed));
    // No previous picture is recorded for a failed load.
    EXPECT_TRUE(prep.PreviousPicture.Empty());
}

TEST(PreparePictureTest, AFailingStepLeavesThePictureAsFarAsItGot) {
    // The padded bitmap would pass the pixel limit: the fit has happened, the padding has not.
    PicturePreparation prep;
    prep.PadToClient = true;
    Bitmap picture(200, 100, kRed);
    // The fit leaves 200 × 100 alone, but padding to a 100 000 × 1 000 control exceeds the pixel
    // limit, so the step fails.
    EXPECT_FALSE(PreparePicture(picture, prep, Control(100'000, 1'000)));
    EXPECT_EQ(picture.Width(), 200);
}

// The decoder learns the fit when it shrinks (a reduced-scale decode) or crops (only the
// visible part kept), not when the size is left alone.
TEST(LoadOptionsForTest, PassesTheFitOnlyWhenItScalesOrCrops) {
    PicturePreparation prep;
    PictureControl control = Control(1920, 1080);
    // A default preparation passes the control width, so a shrinking fit may decode at a reduced
    // scale.
    EXPECT_EQ(LoadOptionsFor(prep, control).FitWidth, 1920);
    prep.FitMode = 1;
    EXPECT_EQ(LoadOptionsFor(prep, control).FitWidth, 1920);
    EXPECT_EQ(LoadOptionsFor(prep, control).FitMode, 1);
    prep.FitMode = 3;
    // Mode 3 keeps the size as it is, so no fit is passed.
    EXPECT_EQ(LoadOptionsFor(prep, control).FitWidth, 0);
    prep.FitMode = 2;
    prep.PrepareImage = false;
    // With PrepareImage off, even mode 2 passes no fit, but the Color still reaches the decoder.
    EXPECT_EQ(LoadOptionsFor(prep, control).FitWidth, 0);
    EXPECT_EQ(LoadOptionsFor(prep, control).Color, kBlueColor);
}

} // namespace
} // namespace imagesaver
