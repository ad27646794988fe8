// The one table that says which kind of frame each style number draws.

#include <gtest/gtest.h>

#include "frames/RectangleStyles.h"
#include "frames/RegionStyles.h"
#include "frames/StyleKind.h"

namespace imagesaver {
namespace {

// An inclusive range First to Last and the kind that every style number in it must report.
struct KindCase {
    int First, Last;
    StyleKind Kind;
};

// clang-format off
const KindCase kKinds[] = {
    {-300,  -1, StyleKind::Outside},
    {   0,   0, StyleKind::None},
    {   1,  57, StyleKind::Rectangle},
    {  58, 117, StyleKind::Region},
    { 118, 118, StyleKind::Fade},
    { 119, 122, StyleKind::Pivot},
    { 123, 127, StyleKind::Region},
    { 128, 150, StyleKind::Catalogue},
    { 151, 255, StyleKind::Outside},
};
// clang-format on

TEST(StyleKind, EveryNumberHasItsKind) {
    // The rows run from -300 to 255 without gaps or overlaps, so each number is checked once, and
    // the three predicates must agree with the table; only catalogue styles, 128 to 150, hold the
    // screen.
    for (const KindCase& c : kKinds)
        for (int style = c.First; style <= c.Last; ++style) {
            EXPECT_EQ(StyleKindOf(style), c.Kind) << style;
            EXPECT_EQ(IsRectangleStyle(style), c.Kind == StyleKind::Rectangle) << style;
            EXPECT_EQ(IsRegionStyle(style), c.Kind == StyleKind::Region) << style;
            EXPECT_EQ(StyleHoldsScreen(style), c.Kind == StyleKind::Catalogue) << style;
        }
}

TEST(StyleKind, TheBuiltInStylesAreOneToTheLastBuiltIn) {
    // This matches the table's last catalogue number; built-ins stop at 127, so fade and pivot
    // styles count as built-in while catalogue numbers, 0 and negatives do not.
    EXPECT_EQ(kEffectCount, 150);
    EXPECT_EQ(kLastBuiltInStyle, 127);
    for (int style = -1; style <= 256; ++style)
        EXPECT_EQ(IsBuiltInStyle(style), style >= 1 && style <= kLastBuiltInStyle) << style;
}

} // namespace
} // namespace imagesaver
