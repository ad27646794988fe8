#include "platform/Bitmap.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <utility>
#include <vector>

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

// Frame-sized bitmaps live in stores of their own (mapped, aligned for huge pages), smaller ones
// on the heap; pictures crossing between the two, and many coming and going, keep every pixel.
TEST(Bitmap, PixelsSurviveStoresOfEverySizeComingAndGoing) {
    const auto pattern = [](int x, int y, int seed) {
        return kOpaque | static_cast<Pixel>((x * 7919 + y * 104729 + seed) & 0xffffff);
    };
    const auto paint = [&](Bitmap& b, int seed) {
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x) b.At(x, y) = pattern(x, y, seed);
    };
    const auto intact = [&](const Bitmap& b, int seed) {
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x)
                if (b.At(x, y) != pattern(x, y, seed)) return false;
        return true;
    };
    // 1000 × 1048 is just under the 4 MB at which a store is mapped, 1025 × 1024 just over it,
    // 1921 × 1091 is not a whole number of huge pages.
    const int sizes[][2] = {{1000, 1048}, {1025, 1024}, {1921, 1091}, {3, 2}, {3840, 2160}};
    std::vector<Bitmap> kept;
    for (int i = 0; i < 5; ++i) {
        kept.emplace_back(sizes[i][0], sizes[i][1]);
        paint(kept.back(), i);
        Bitmap passing(sizes[(i + 2) % 5][0], sizes[(i + 2) % 5][1], 0xff123456u);
        Bitmap copy = kept.back();
        EXPECT_TRUE(copy == kept.back());
        Bitmap moved = std::move(passing);
        EXPECT_EQ(moved.At(moved.Width() - 1, moved.Height() - 1), 0xff123456u);
    }
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(intact(kept[i], i)) << i;
    // Across the threshold both ways, keeping the overlap.
    Bitmap b(1000, 1000);
    paint(b, 9);
    b.Resize(1100, 1100, kOpaque);
    b.Resize(1000, 1000, kOpaque);
    EXPECT_TRUE(intact(b, 9));
}

TEST(Bitmap, RefusesSizesPastTheLimit) {
    EXPECT_THROW(Bitmap(-1, 4), std::invalid_argument);
    EXPECT_THROW(Bitmap(60000, 60000), std::length_error);
}

} // namespace
} // namespace imagesaver
