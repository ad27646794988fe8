/*
 * Checks where captions go and how they are drawn. CaptionOrigin turns a position code, a
 * requested X/Y, the control size, the picture rectangle and the measured text size into a
 * top-left point. PreparePicture with FitMode 3 centres the picture on a control-sized canvas in
 * the control colour, then draws the caption through the control's CaptionRenderer.
 * CaptionOnPicture and DrawCaption draw nothing without text, a position or a renderer.
 * FakeRenderer gives fixed text sizes and keeps the arguments of the last draw.
 */
#include <gtest/gtest.h>

#include "pictures/Caption.h"
#include "pictures/PicturePreparation.h"

namespace imagesaver {
namespace {

// Fixed metrics: every character 10 × 20 pixels; drawing records where it was asked to draw.
class FakeRenderer : public CaptionRenderer {
public:
    // Width is 10 per character and height 20, so "holiday" measures 70 × 20.
    TextExtent MeasureText(const std::string& text, const TCaptionFont& font) override {
        lastFont = font;
        return {static_cast<int>(text.size()) * 10, 20};
    }
    void DrawText(Bitmap& canvas, int x, int y, const std::string& text,
                  const TCaptionFont&) override {
        drawn = {x, y};
        drawnText = text;
        canvasSize = {canvas.Width(), canvas.Height()};
        ++draws;
    }
    // A value of (-1, -1) means DrawText was never called.
    TPoint drawn{-1, -1};
    std::string drawnText;
    TPoint canvasSize;
    TCaptionFont lastFont;
    int draws = 0;
};

struct PlacementCase {
    const char* name;
    int position;
    int x, y;        // CaptionX, CaptionY
    int imageHeight; // height of ImageRect
    TPoint expected;
};

class CaptionOriginTest : public ::testing::TestWithParam<PlacementCase> {};

// Control 800 × 600, text 100 × 20, so g = 30.
TEST_P(CaptionOriginTest, PlacesTheCaption) {
    const PlacementCase& c = GetParam();
    // The expected X of 350 is (800 − 100) / 2. Rows that mention 60 rely on the picture being
    // centred vertically: (600 − 480) / 2. Below is clamped to 600 − 20 − 10 = 570, and above
    // never goes under 10. For position 5, X beyond 800 becomes 800 − 100 = 700, and Y beyond the
    // bottom becomes 600 − 20 = 580, with no margin.
    CaptionLayoutInput in{c.position, c.x, c.y, 800, 600, {0, 0, 640, c.imageHeight}, {100, 20}};
    EXPECT_EQ(CaptionOrigin(in), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, CaptionOriginTest,
    ::testing::Values(
        PlacementCase{"BelowThePicture", 1, 0, 0, 480, {350, 550}}, // top 60 + 480 + 10
        PlacementCase{"BelowAFullHeightPictureIsClamped", 1, 0, 0, 600, {350, 570}}, // H − th − 10
        PlacementCase{"AboveThePicture", 2, 0, 0, 480, {350, 30}},                   // 60 − 30
        PlacementCase{"AboveAFullHeightPictureIsClampedToTen", 2, 0, 0, 600, {350, 10}},
        PlacementCase{"BottomOfTheControl", 3, 0, 0, 480, {350, 570}},
        PlacementCase{"TopOfTheControl", 4, 0, 0, 480, {350, 10}},
        PlacementCase{"UnknownPositionIsTheBottom", 9, 0, 0, 480, {350, 570}},
        PlacementCase{"AtXY", 5, 120, 40, 480, {120, 40}},
        PlacementCase{"NegativeXYClampToZero", 5, -5, -7, 480, {0, 0}},
        PlacementCase{"PastTheRightEdgeIsRightAligned", 5, 801, 10, 480, {700, 10}},
        PlacementCase{"AtTheRightEdgeStays", 5, 800, 10, 480, {800, 10}},
        PlacementCase{"PastTheBottomIsBottomAligned", 5, 0, 900, 480, {0, 580}}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(CaptionOriginTest, TextWiderThanTheControlStartsAtZero) {
    // (100 − 300) / 2 is negative, so X is clamped to 0.
    CaptionLayoutInput in{3, 0, 0, 100, 100, {0, 0, 100, 100}, {300, 20}};
    EXPECT_EQ(CaptionOrigin(in).X, 0);
}

TEST(CaptionOnPictureTest, CentresThePictureOnTheControlAndDrawsTheCaptionOnIt) {
    FakeRenderer renderer;
    PicturePreparation prep;
    prep.CaptionText = "holiday";
    prep.CaptionPosition = 1;
    prep.CaptionFont.Name = "DejaVu Sans";
    prep.CaptionFont.Bold = true;
    prep.FitMode = 3;
    PictureControl control;
    control.Width = 800;
    control.Height = 600;
    control.Color = 0x0000ff; // red
    control.Captions = &renderer;
    Bitmap picture(640, 480, 0xff00ff00u);
    ASSERT_TRUE(PreparePicture(picture, prep, control));
    EXPECT_EQ(picture.Width(), 800);
    EXPECT_EQ(picture.Height(), 600);
    // The picture's top-left corner lands at ((800 − 640) / 2, (600 − 480) / 2) = (80, 60). The
    // pixel just before it shows the control colour.
    EXPECT_EQ(picture.At(79, 59), 0xffff0000u);
    EXPECT_EQ(picture.At(80, 60), 0xff00ff00u);
    EXPECT_EQ(renderer.drawnText, "holiday");
    EXPECT_EQ(renderer.drawn, (TPoint{365, 550})); // (800 − 70) div 2; 60 + 480 + 10
    EXPECT_EQ(renderer.canvasSize, (TPoint{800, 600}));
    EXPECT_TRUE(renderer.lastFont.Bold);
    EXPECT_EQ(renderer.lastFont.Name, "DejaVu Sans");
    EXPECT_EQ(prep.ImageRect, (TRect{0, 0, 640, 480})); // not moved by the caption step
}

TEST(CaptionOnPictureTest, NothingWithoutTextOrPosition) {
    // Each pair drops one condition, either empty text or position 0; both must leave the picture
    // and the renderer untouched.
    for (auto [text, position] : {std::pair{"", 1}, std::pair{"x", 0}}) {
        FakeRenderer renderer;
        PicturePreparation prep;
        prep.CaptionText = text;
        prep.CaptionPosition = static_cast<std::uint8_t>(position);
        PictureControl control;
        control.Captions = &renderer;
        Bitmap picture(10, 10);
        CaptionOnPicture(picture, prep, control);
        EXPECT_EQ(picture.Width(), 10);
        EXPECT_EQ(renderer.draws, 0);
    }
}

TEST(DrawCaptionTest, WithoutARendererPlacesNothing) {
    Bitmap canvas(10, 10);
    // With a null renderer the canvas must equal a fresh 10 × 10 bitmap.
    DrawCaption(canvas, "x", {}, 1, 0, 0, 10, 10, {0, 0, 10, 10}, nullptr);
    EXPECT_EQ(canvas, Bitmap(10, 10));
}

} // namespace
} // namespace imagesaver
