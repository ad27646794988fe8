/*
 * Tests ParseInteger's accepted forms and limits, ParseEffectList's rule that only
 * comma-terminated numbers from 0 to 151 count, the size and sample members of the default effect
 * list, and how TEffectSet ignores numbers outside its range.
 */
#include "settings/IntegerText.h"

#include "settings/EffectSet.h"
#include "settings/Settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace imagesaver {
namespace {

using ::testing::ElementsAre;

// Leading blanks and a sign are allowed, trailing blanks are not. 0x, 0X and $ prefixes read
// hexadecimal up to 32 bits, so 0xFFFFFFFF wraps to -1. Decimal text outside int range is refused.
TEST(ParseInteger, KindsOfIntegerText) {
    const struct {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"0", 0},
        {"258", 258},
        {"-7", -7},
        {"+7", 7},
        {"  12", 12},
        {"12 ", std::nullopt},
        {"0x10", 16},
        {"0X1f", 31},
        {"0x", std::nullopt}, // two characters: not hexadecimal, not decimal
        {"0xg", std::nullopt},
        {"0xFFFFFFFF", -1},
        {"0x100000000", std::nullopt},
        {"$10", 16},
        {"$FFFFFFFF", -1},
        {"-$10", -16},
        {"$", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"1.5", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST(ParseEffectList, ItemsEndWithACommaAndOnly0To151Count) {
    const struct {
        const char* text;
        std::vector<int> members;
    } cases[] = {
        {"1,2,3", {1, 2}},      {"5,6,7", {5, 6}},        {"", {}}, {"42", {}}, {"200,0,", {0}},
        {"151,152,-1,", {151}}, {" 7, 8 ,x,,9,", {7, 9}}, // leading blanks only
        {"3,3,3,", {3}},        {"$10,", {16}},
    };
    // "1,2,3" gives 1 and 2 because the last item has no closing comma. Items outside 0 to 151,
    // unparseable items and items with trailing blanks such as " 8 " are skipped, and repeats
    // count once.
    for (const auto& c : cases)
        EXPECT_EQ(ParseEffectList(c.text).Members(), c.members) << '"' << c.text << '"';
}

TEST(ParseEffectList, TheDefaultListEnables105Effects) {
    // Parsing kDefaultUseEffects must give 105 members; the loops then check listed numbers that
    // must be absent and a few that must be present.
    const auto set = ParseEffectList(kDefaultUseEffects);
    EXPECT_EQ(set.Count(), 105);
    for (int absent : {0,  1,  2,  3,  4,  9,   10,  13,  18,  21,  26,  27, 30,
                       35, 42, 47, 52, 56, 119, 122, 136, 141, 145, 150, 151})
        EXPECT_FALSE(set.Contains(absent)) << absent;
    for (int present : {5, 59, 144, 128, 22}) EXPECT_TRUE(set.Contains(present)) << present;
}

TEST(EffectSet, IgnoresNumbersOutsideItsRange) {
    TEffectSet set;
    // -1 and 152 fall just outside 0 to 151 and must be dropped without error, while both ends of
    // the range are kept.
    set.Include(-1);
    set.Include(152);
    set.Include(151);
    set.Include(0);
    EXPECT_THAT(set.Members(), ElementsAre(0, 151));
    EXPECT_FALSE(set.Contains(1000));
    set.Exclude(0);
    EXPECT_THAT(set.Members(), ElementsAre(151));
}

} // namespace
} // namespace imagesaver
