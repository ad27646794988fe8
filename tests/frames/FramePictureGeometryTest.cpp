// Where the frame buffer sits in the client area and how a changed rectangle maps to it.

#include <gtest/gtest.h>

#include "frames/PictureGeometry.h"

namespace imagesaver {
namespace {

TEST(FramePictureGeometry, FitRectWorkedValues) {
    struct Case {
        TRect Inner, Container, Expected;
    };
    const Case cases[] = {
        {{0, 0, 400, 300}, {0, 0, 1000, 600}, {100, 0, 900, 600}},
        {{0, 0, 400, 300}, {0, 0, 400, 600}, {0, 150, 400, 450}},
        {{0, 0, 400, 300}, {10, 20, 410, 320}, {10, 20, 410, 320}}, // same aspect, offset
        {{5, 5, 6, 1005}, {0, 0, 800, 600}, {399, 0, 400, 600}},    // 1 × 1000 sliver
        {{0, 0, 3, 2}, {0, 0, 5, 5}, {0, 1, 5, 4}},                 // MulDiv rounds 3.33 to 3
    };
    for (const Case& c : cases) EXPECT_EQ(FitRect(c.Inner, c.Container), c.Expected);
}

TEST(FramePictureGeometry, CalcPictureRect) {
    EXPECT_EQ(CalcPictureRect({}, 640, 480, true, 800, 600), (TRect{80, 60, 720, 540}));
    EXPECT_EQ(CalcPictureRect({}, 640, 480, false, 800, 600), (TRect{0, 0, 640, 480}));
    // A frame buffer larger than the client is centred at negative offsets; div truncates.
    EXPECT_EQ(CalcPictureRect({}, 801, 601, true, 800, 600), (TRect{0, 0, 801, 601}));
    EXPECT_EQ(CalcPictureRect({}, 803, 603, true, 800, 600), (TRect{-1, -1, 802, 602}));
    // An empty frame buffer keeps the rectangle it had.
    EXPECT_EQ(CalcPictureRect({1, 2, 3, 4}, 0, 0, true, 800, 600), (TRect{1, 2, 3, 4}));
}

TEST(FramePictureGeometry, InvalidatedRectangleMapping) {
    struct Case {
        const char* Name;
        TPictureLayout Layout;
        TRect R, Expected;
    };
    // clang-format off
    const Case cases[] = {
        {"stretch alone", {{0, 0, 400, 300}, {0, 0, 800, 600}, true, false, false},
         {0, 0, 200, 150}, {0, 0, 400, 300}},
        {"stretch fine", {{0, 0, 400, 300}, {0, 0, 1000, 600}, true, true, false},
         {0, 0, 200, 150}, {100, 0, 500, 300}},
        {"centred and clipped", {{80, 60, 720, 540}, {0, 0, 800, 600}, false, false, true},
         {-10, -10, 700, 100}, {80, 60, 720, 160}},
        {"top-left, clipped to the picture", {{0, 0, 640, 480}, {0, 0, 800, 600}, false, false, false},
         {600, 400, 900, 700}, {600, 400, 640, 480}},
        {"a rectangle wholly outside collapses", {{0, 0, 640, 480}, {0, 0, 800, 600}, false, false, false},
         {700, 10, 900, 20}, {640, 10, 640, 20}},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(MapPictureRect(c.R, c.Layout), c.Expected) << c.Name;
}

} // namespace
} // namespace imagesaver
