#include <gtest/gtest.h>

#include <array>
#include <set>
#include <stdexcept>
#include <string>

#include "effects/Effect.h"
#include "effects/EffectFamily.h"
#include "frames/BuiltInStyles.h"

namespace imagesaver {
namespace {

// The catalogue's names by number, exactly as authors see them (misspellings included).
constexpr std::array<const char*, 150> kNames = {
    "Expand from right",
    "Expand from left",
    "Slide in from right",
    "Slide in from left",
    "Reveal from left",
    "Reveal from right",
    "Expand in from right",
    "Expand in from left",
    "Expand in to middle",
    "Expand out from middle",
    "Reveal out from middle",
    "Reveal in from sides",
    "Expand in from sides",
    "Unroll from left",
    "Unroll from right",
    "Build up from right",
    "Build up from left",
    "Expand from bottom",
    "Expand from top",
    "Slide in from bottom",
    "Slide in from top",
    "Reveal from top",
    "Reveal from bottom",
    "Expand in from bottom",
    "Expand in from top",
    "Expand in to middle (horiz)",
    "Expand out from middle (horiz)",
    "Reveal from middle (horiz)",
    "Slide in from top / bottom",
    "Expand in from top / bottom",
    "Unroll from top",
    "Unroll from bottom",
    "Expand from bottom",
    "Expand in from top",
    "Expand from bottom right",
    "Expand from top right",
    "Expand from top left",
    "Expand from bottom left",
    "Slide in from bottom right",
    "Slide in from top right",
    "Slide in from top left",
    "Slide in from bottom left",
    "Reveal from top left",
    "Reveal from bottom left",
    "Reveal from bottom right",
    "Reveal from top right",
    "Appear and Contract to top left",
    "Appear and Contract to bottom left",
    "Appear and Contract to bottom right",
    "Appear and Contract to top right",
    "Appear and Contract to middle",
    "Expand out from centre",
    "Reveal out from centre",
    "Reveal in to centre",
    "Quarters Reveal in to middle",
    "Quarters Expand to middle",
    "Quarters Slide in to middle",
    "Curved Reveal from left",
    "Curved Reveal from right",
    "Bars in from right",
    "Bars in from left",
    "Bars left then right",
    "Bars right then left",
    "Bars from both sides",
    "Uneven shred from right",
    "Uneven shred from left",
    "Uneven shred out from middle (horiz)",
    "Uneven shred in to middle (horiz)",
    "Curved Reveal from top",
    "Curved Reveal from bottom",
    "Bars from bottom",
    "Bars from top",
    "Bars top then bottom",
    "Bars bottom then top",
    "Bars from top and bottom",
    "Unven shred from bottom",
    "Uneven shred from top",
    "Uneven shred from horizon",
    "Uneven shred in to horizon",
    "Curved reveal from top left",
    "Curved reveal from top right",
    "Curved reveal from bottom left",
    "Curved reveal from bottom right",
    "Circular reveal from centre",
    "Circular reveal to centre",
    "Criss Cross reveal from bottom right",
    "Criss Cross reveal from top right",
    "Criss Cross reveal from bottom left",
    "Criss Cross reveal from top left",
    "Criss Cross reveal bounce from top left",
    "Criss Cross reveal bounce from bottom left",
    "Criss Cross reveal bounce from top right",
    "Criss Cross reveal bounce from bottom right",
    "Criss Cross reveal from right top and bottom",
    "Criss Cross reveal from left top and bottom",
    "Criss Cross reveal from left right and bottom",
    "Criss Cross reveal from left right and top",
    "Criss Cross reveal from top left right and bottom",
    "Criss Cross reveal from bottom left top right",
    "Uneven shred from bottom and right",
    "Uneven shred from top and right",
    "Uneven shred from bottom and left",
    "Uneven shred from top and left",
    "Uneven shred from horiz and right",
    "Uneven shred from horiz and left",
    "Uneven shred from bottom and vert middle",
    "Uneven shred from top and vert middle",
    "Uneven shred from centre",
    "Uneven shred to centre",
    "Reveal diagonal from top left",
    "Reveal diagonal from top right",
    "Reveal diagonal from bottom left",
    "Reveal diagonal from bottom right",
    "Diagonal sweep from top left bottom right anticlockwise",
    "Diagonal sweep from top left bottom right clockwise",
    "Starburst clockwise from center",
    "Triangular shred to top left",
    "Fade",
    "Pivot from top left",
    "Pivot from bottom left",
    "Pivot from top right",
    "Pivot from bottom right",
    "Speckle appear from right",
    "Speckle appear from left",
    "Speckle appear from bottom",
    "Speckle appear from top",
    "Random squares appear",
    "Push right",
    "Push left",
    "Push and squeeze right",
    "Push and squeeze left",
    "Push down",
    "Push up",
    "Push and sqeeze down",
    "Push and sqeeze up",
    "Blind vertically",
    "Blind horizontally",
    "Uneven blind from left",
    "Uneven blind from right",
    "Uneven blind from top",
    "Uneven blind from bottom",
    "Rectangular shred",
    "Sweep clockwise",
    "Sweep anticlockwise",
    "Rectangles apear from left and disapear to right",
    "Rectangles apear from right and disapear to left",
    "Rectangles apear from up and disapear to bottom",
    "Rectangles apear from bottom and disapear to up",
    "Rotational rectangle",
    "Rotational star",
};

TEST(Catalogue, FamiliesCoverEveryNumberExactlyOnce) {
    std::array<int, kEffectCount + 1> seen{};
    for (auto family : EffectFamilies())
        for (const TEffectEntry& e : family) {
            ASSERT_GE(e.Number, 1);
            ASSERT_LE(e.Number, kEffectCount);
            ++seen[static_cast<std::size_t>(e.Number)];
            EXPECT_NE(e.Proc, nullptr) << e.Number;
        }
    for (int n = 1; n <= kEffectCount; ++n) EXPECT_EQ(seen[static_cast<std::size_t>(n)], 1) << n;
}

TEST(Catalogue, NamesMatchTheList) {
    for (int n = 1; n <= kEffectCount; ++n)
        EXPECT_STREQ(Effects(n).Name, kNames[static_cast<std::size_t>(n - 1)]) << n;
}

TEST(Catalogue, EntryNIsTheFamilyEntryNumberedN) {
    for (auto family : EffectFamilies())
        for (const TEffectEntry& e : family) {
            EXPECT_EQ(Effects(e.Number).Proc, e.Proc) << e.Number;
            EXPECT_STREQ(Effects(e.Number).Name, e.Name) << e.Number;
        }
}

TEST(Catalogue, EachFamilyHoldsItsNumbers) {
    const std::set<int> push{128, 129, 130, 131, 132, 133, 134, 135};
    const std::set<int> slats{136, 137, 138, 139, 140, 141, 142, 145, 146, 147, 148};
    const std::set<int> turning{143, 144, 149, 150};
    auto numbers = [](std::span<const TEffectEntry> family) {
        std::set<int> s;
        for (const auto& e : family) s.insert(e.Number);
        return s;
    };
    EXPECT_EQ(numbers(PushEffectTable()), push);
    EXPECT_EQ(numbers(SlatEffectTable()), slats);
    EXPECT_EQ(numbers(TurningEffectTable()), turning);
    const auto builtIn = numbers(BuiltInEffectTable());
    ASSERT_EQ(builtIn.size(), 127u);
    EXPECT_EQ(*builtIn.begin(), 1);
    EXPECT_EQ(*builtIn.rbegin(), 127);
}

TEST(Catalogue, RepeatedNamesAreKeptAsTheyAre) {
    EXPECT_STREQ(Effects(33).Name, Effects(18).Name);
    EXPECT_STREQ(Effects(34).Name, Effects(25).Name);
    EXPECT_NE(Effects(33).Proc, Effects(18).Proc);
}

TEST(Catalogue, SlotsOneTo127HoldTheFrameEnginesStyles) {
    for (int n = 1; n <= 127; ++n) EXPECT_EQ(Effects(n).Proc, BuiltInStyleProc(n)) << n;
    for (int n : {0, -1, 128, 255}) EXPECT_EQ(BuiltInStyleProc(n), nullptr) << n;
}

TEST(Catalogue, CatalogueProcIsTheEntrysProcedureOrNothing) {
    for (int n = 1; n <= kEffectCount; ++n) EXPECT_EQ(CatalogueProc(n), Effects(n).Proc) << n;
    for (int n : {0, -1, 151, 255}) EXPECT_EQ(CatalogueProc(n), nullptr) << n;
}

TEST(Catalogue, NumbersOutsideOneTo150AreRejected) {
    for (int n : {0, -1, 151, 255}) EXPECT_THROW(Effects(n), std::out_of_range) << n;
}

} // namespace
} // namespace imagesaver
