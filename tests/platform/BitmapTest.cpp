#include "platform/Bitmap.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace imagesaver {
namespace {

TEST(Bitmap, ColourConversionSwapsRedAndBlue) {
    EXPECT_EQ(ColorToPixel(0x000000ff), 0xffff0000u); // red
    EXPECT_EQ(ColorToPixel(0x00ff0000), 0xff0000ffu); // blue
    EXPECT_EQ(PixelToColor(ColorToPixel(0x00123456)), 0x00123456u);
}

TEST(Bitmap, ResizeKeepsTheTopLeftOverlapAndFillsTheRest) {
    Bitmap b(2, 2, 0xff111111);
    b.At(1, 1) = 0xff222222;
    b.Resize(3, 1, 0xff999999);
    ASSERT_EQ(b.Width(), 3);
    ASSERT_EQ(b.Height(), 1);
    EXPECT_EQ(b.At(0, 0), 0xff111111u);
    EXPECT_EQ(b.At(1, 0), 0xff111111u);
    EXPECT_EQ(b.At(2, 0), 0xff999999u);
    b.Resize(0, 5, 0);
    EXPECT_TRUE(b.Empty());
}

TEST(Bitmap, RefusesSizesPastTheLimit) {
    EXPECT_THROW(Bitmap(-1, 4), std::invalid_argument);
    EXPECT_THROW(Bitmap(60000, 60000), std::length_error);
}

} // namespace
} // namespace imagesaver
