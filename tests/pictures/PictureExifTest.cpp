/*
 * Checks that EXIF orientation tags make decoded JPEGs show upright, and that the APP1 parser
 * falls back to tag 1 on any malformed block. Each parameterised case writes a 48 × 32 quadrant
 * JPEG carrying one tag, loads it through LoadPictureFile and samples the four corners. The other
 * tests turn a bitmap directly with ApplyExifOrientation, load with AutoRotate off, or feed
 * altered EXIF blocks to ExifOrientationFromApp1.
 */
#include <gtest/gtest.h>

#include "PictureTestFiles.h"
#include "pictures/ExifOrientation.h"
#include "pictures/PictureLoader.h"

namespace imagesaver {
namespace {

using test::Near;

// Colours as 0xAARRGGBB with full alpha, in the quadrant order of the stored picture.
constexpr Pixel kR = 0xffff0000u, kG = 0xff00ff00u, kB = 0xff0000ffu, kW = 0xffffffffu;

// The stored picture is 48 × 32 quadrants (red top-left, green top-right, blue bottom-left,
// white bottom-right); each tag must show it upright.
struct OrientationCase {
    int tag;
    int width, height; // shown size
    Pixel topLeft, topRight, bottomLeft, bottomRight;
};

class OrientationTest : public ::testing::TestWithParam<OrientationCase> {};

TEST_P(OrientationTest, JpegIsShownUpright) {
    const OrientationCase& c = GetParam();
    test::TempFolder dir;
    const std::string file = dir.Write("o.jpg", test::MakeJpeg(test::Quadrants(48, 32), 95, c.tag));
    Bitmap picture;
    const PictureSize full = LoadPictureFile(picture, file, {});
    ASSERT_EQ(picture.Width(), c.width);
    ASSERT_EQ(picture.Height(), c.height);
    EXPECT_EQ(full, (PictureSize{c.width, c.height}));
    // Samples sit two pixels in from each edge, the same distance on both sides. They are compared
    // with Near because JPEG coding shifts colours slightly.
    const int r = c.width - 3, b = c.height - 3;
    EXPECT_TRUE(Near(picture.At(2, 2), c.topLeft));
    EXPECT_TRUE(Near(picture.At(r, 2), c.topRight));
    EXPECT_TRUE(Near(picture.At(2, b), c.bottomLeft));
    EXPECT_TRUE(Near(picture.At(r, b), c.bottomRight));
}

// Worked case, tag 6: a clockwise quarter turn brings the stored bottom-left (blue) to the
// top-left and the stored top-left (red) to the top-right, and it swaps the shown size to 32 × 48.
INSTANTIATE_TEST_SUITE_P(
    Tags, OrientationTest,
    ::testing::Values(OrientationCase{1, 48, 32, kR, kG, kB, kW},  // as stored
                      OrientationCase{2, 48, 32, kG, kR, kW, kB},  // mirrored
                      OrientationCase{3, 48, 32, kW, kB, kG, kR},  // half turn
                      OrientationCase{4, 48, 32, kB, kW, kR, kG},  // flipped
                      OrientationCase{5, 32, 48, kR, kB, kG, kW},  // transposed
                      OrientationCase{6, 32, 48, kB, kR, kW, kG},  // quarter turn clockwise
                      OrientationCase{7, 32, 48, kW, kG, kB, kR},  // transverse
                      OrientationCase{8, 32, 48, kG, kW, kR, kB}), // quarter turn counter-clockwise
    [](const auto& tc) { return "Tag" + std::to_string(tc.param.tag); });

TEST(OrientationTest, AutoRotateOffShowsTheStoredPixels) {
    test::TempFolder dir;
    const std::string file = dir.Write("o.jpg", test::MakeJpeg(test::Quadrants(48, 32), 95, 6));
    PictureLoadOptions options;
    options.AutoRotate = false;
    Bitmap picture;
    LoadPictureFile(picture, file, options);
    // With AutoRotate off, the tag-6 file keeps its stored 48-pixel width and its red top-left
    // corner.
    EXPECT_EQ(picture.Width(), 48);
    EXPECT_TRUE(Near(picture.At(2, 2), kR));
}

TEST(OrientationTest, QuarterTurnOfALargerPictureThanOneTile) {
    // Every pixel gets a distinct value y·1000 + x (at most 69 129, below 2^24), so any misplaced
    // pixel fails the exact comparison.
    Bitmap b(130, 70);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 130; ++x) b.At(x, y) = kOpaque | static_cast<Pixel>(y * 1000 + x);
    Bitmap turned = b;
    ApplyExifOrientation(turned, 6);
    ASSERT_EQ(turned.Width(), 70);
    // Tag 6 maps shown (x, y) to stored (y, 69 − x): shown (0, 0) comes from stored (0, 69), the
    // bottom-left corner.
    for (int y = 0; y < 130; ++y)
        for (int x = 0; x < 70; ++x) ASSERT_EQ(turned.At(x, y), b.At(y, 69 - x));
}

TEST(ExifParseTest, ReadsBothByteOrdersAndIgnoresMalformedBlocks) {
    const auto big = test::ExifBlock(8, true), little = test::ExifBlock(3, false);
    EXPECT_EQ(ExifOrientationFromApp1(big), 8);
    EXPECT_EQ(ExifOrientationFromApp1(little), 3);
    // Tag 9 lies outside 1..8 and gives the fallback 1.
    auto outOfRange = test::ExifBlock(9);
    EXPECT_EQ(ExifOrientationFromApp1(outOfRange), 1);
    auto cut = test::ExifBlock(6);
    // Dropping the last 8 bytes cuts the block short, which also gives 1.
    cut.resize(cut.size() - 8);
    EXPECT_EQ(ExifOrientationFromApp1(cut), 1);
    // Index 6 + 4 is the first byte of the IFD0 offset in the TIFF header, which follows the
    // six-byte Exif identifier.
    auto badOffset = test::ExifBlock(6);
    badOffset[6 + 4] = 0xF0; // IFD0 far past the end
    EXPECT_EQ(ExifOrientationFromApp1(badOffset), 1);
    auto notExif = test::ExifBlock(6);
    // Changing the identifier's first byte makes the block unrecognised.
    notExif[0] = 'X';
    EXPECT_EQ(ExifOrientationFromApp1(notExif), 1);
    EXPECT_EQ(ExifOrientationFromApp1({}), 1);
}

} // namespace
} // namespace imagesaver
