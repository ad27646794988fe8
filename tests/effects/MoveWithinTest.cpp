/*
 * Checks MoveWithin, which copies one rectangle of a bitmap into another rectangle of the same
 * bitmap, stretching as needed. Each result is compared with Reference, a StretchRect from an
 * unchanged copy. The result must therefore not depend on the order in which overlapping source
 * and destination pixels are written. Cases cover slides, squeezes, stretches, rectangles reaching
 * past the picture, a mirrored destination, every shift and squeeze of one size along both axes,
 * and empty rectangles.
 */
#include <gtest/gtest.h>

#include "TestPictures.h"
#include "effects/MoveWithin.h"
#include "platform/Blit.h"

namespace imagesaver {
namespace {

// The meaning of MoveWithin: a stretching copy from an untouched copy of the bitmap.
Bitmap Reference(const Bitmap& start, const TRect& to, const TRect& from) {
    // StretchRect reads only from start while writing b, so no source pixel is overwritten before
    // it is read.
    Bitmap b = start;
    StretchRect(b, to, start, from);
    return b;
}

struct MoveCase {
    const char* what;
    int w, h;
    // Rectangles are left, top, right, bottom: {13, 0, 40, 9} in a 40-wide picture ends at its
    // right edge.
    TRect to, from;
};

TEST(MoveWithin, EqualsACopyFromAnUntouchedSnapshot) {
    // "squeeze right, odd" shrinks 37 columns into 36; "mirrored" has left 15 above right 5, and
    // MoveWithin must match whatever StretchRect does with it.
    const MoveCase cases[] = {
        {"slide right", 40, 9, {13, 0, 40, 9}, {0, 0, 27, 9}},
        {"slide left", 40, 9, {0, 0, 27, 9}, {13, 0, 40, 9}},
        {"squeeze right", 40, 9, {13, 0, 40, 9}, {0, 0, 40, 9}},
        {"squeeze left", 40, 9, {0, 0, 27, 9}, {0, 0, 40, 9}},
        {"squeeze right, odd", 37, 3, {1, 0, 37, 3}, {0, 0, 37, 3}},
        {"stretch along rows", 40, 9, {0, 0, 40, 9}, {5, 0, 20, 9}},
        {"slide down", 7, 41, {0, 13, 7, 41}, {0, 0, 7, 28}},
        {"slide up", 7, 41, {0, 0, 7, 28}, {0, 13, 7, 41}},
        {"squeeze down", 7, 41, {0, 13, 7, 41}, {0, 0, 7, 41}},
        {"squeeze up", 7, 41, {0, 0, 7, 28}, {0, 0, 7, 41}},
        {"squeeze down by one", 3, 97, {0, 1, 3, 97}, {0, 0, 3, 97}},
        {"squeeze up to one row", 3, 97, {0, 0, 3, 1}, {0, 0, 3, 97}},
        {"stretch rows down", 7, 41, {0, 0, 7, 41}, {0, 10, 7, 20}},
        {"stretch rows up", 7, 41, {0, 5, 7, 30}, {0, 20, 7, 40}},
        {"part of the width", 20, 20, {2, 5, 12, 15}, {0, 0, 10, 20}},
        {"reaching outside", 20, 20, {-5, 3, 25, 30}, {-2, -2, 10, 10}},
        {"mirrored", 20, 20, {15, 0, 5, 20}, {0, 0, 20, 20}},
    };
    // Each case starts from a fresh picture, so an earlier case cannot leak into a later one.
    for (const auto& c : cases) {
        const Bitmap start = test::OldPicture(c.w, c.h);
        Bitmap b = start;
        MoveWithin(b, c.to, c.from);
        EXPECT_EQ(test::FirstDifference(b, Reference(start, c.to, c.from)), "") << c.what;
    }
}

TEST(MoveWithin, EveryShiftAndSqueezeOfOneSize) {
    // All the push geometries of a 53 × 31 picture, both axes.
    const int w = 53, h = 31;
    const Bitmap start = test::OldPicture(w, h);
    // d runs to w inclusive: d = 0 leaves every pixel in place, and d = w makes one rectangle of
    // each pair empty (w − d = 0).
    for (int d = 0; d <= w; ++d) {
        // Per shift: slide right, slide left, squeeze right, squeeze left.
        const TRect pairs[][2] = {
            {{d, 0, w, h}, {0, 0, w - d, h}},
            {{0, 0, w - d, h}, {d, 0, w, h}},
            {{d, 0, w, h}, {0, 0, w, h}},
            {{0, 0, w - d, h}, {0, 0, w, h}},
        };
        for (const auto& p : pairs) {
            Bitmap b = start;
            MoveWithin(b, p[0], p[1]);
            // ASSERT stops at the first bad shift instead of reporting every later one.
            ASSERT_EQ(test::FirstDifference(b, Reference(start, p[0], p[1])), "") << "x by " << d;
        }
    }
    // The same four geometries along y, for each d from 0 to h.
    for (int d = 0; d <= h; ++d) {
        const TRect pairs[][2] = {
            {{0, d, w, h}, {0, 0, w, h - d}},
            {{0, 0, w, h - d}, {0, d, w, h}},
            {{0, d, w, h}, {0, 0, w, h}},
            {{0, 0, w, h - d}, {0, 0, w, h}},
        };
        for (const auto& p : pairs) {
            Bitmap b = start;
            MoveWithin(b, p[0], p[1]);
            ASSERT_EQ(test::FirstDifference(b, Reference(start, p[0], p[1])), "") << "y by " << d;
        }
    }
}

TEST(MoveWithin, EmptyRectanglesChangeNothing) {
    const Bitmap start = test::OldPicture(5, 5);
    Bitmap b = start;
    // Zero-width destination, then zero-width source.
    MoveWithin(b, {2, 2, 2, 5}, {0, 0, 5, 5});
    MoveWithin(b, {0, 0, 5, 5}, {3, 0, 3, 5});
    EXPECT_EQ(b, start);
    // A default-constructed bitmap: the call must leave it empty.
    Bitmap empty;
    MoveWithin(empty, {0, 0, 5, 5}, {0, 0, 5, 5});
    EXPECT_TRUE(empty.Empty());
}

} // namespace
} // namespace imagesaver
