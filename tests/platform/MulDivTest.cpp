/*
 * Checks MulDiv, which computes a*b/c rounded to nearest with halves away from zero, and returns
 * -1 for a zero divisor or an overflowing result.
 */
#include "platform/MulDiv.h"

#include <climits>
#include <gtest/gtest.h>

namespace imagesaver {
namespace {

struct MulDivCase {
    int a, b, c, expected;
};

TEST(MulDiv, RoundsHalvesAwayFromZeroAndFlagsFailures) {
    const MulDivCase cases[] = {
        {480, 1, 100, 5}, // 4.8
        {640, 50, 100, 320},
        {9, 1, 2, 5},   // 4.5 up
        {-9, 1, 2, -5}, // -4.5 away from zero
        {9, -1, 2, -5},
        {-9, -1, 2, 5},
        {634, 480, 640, 476}, // 475.5 up
        {7, 3, 0, -1},        // zero divisor
        {INT_MAX, 2, 1, -1},  // overflow
        {INT_MIN, 1, 1, INT_MIN},
        {INT_MIN, -1, 1, -1},
        {0, 5, 7, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

} // namespace
} // namespace imagesaver
