/*
 * Checks the catalogue that Effects(n) looks up. Each number from 1 to kEffectCount must resolve
 * to an entry with a procedure, and that entry must match the entry of the same number in its
 * family table. The built-in, push, slat and turning families each hold a fixed set of numbers.
 * CatalogueProc and BuiltInStyleProc return null outside their range, while Effects throws
 * std::out_of_range.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "effects/Effect.h"
#include "effects/EffectFamily.h"
#include "frames/BuiltInStyles.h"

namespace imagesaver {
namespace {

// The join itself refuses gaps, doubles and numbers out of range (JoinFamilies); the names are
// compared with tests/data/effects.golden through the tool's effects command.
TEST(Catalogue, EveryNumberHasAnEntryWithAProcedure) {
    // ASSERT_NO_THROW returns from the test at the first number that throws, so the next line only
    // calls Effects on a number that resolved.
    for (int n = 1; n <= kEffectCount; ++n) {
        ASSERT_NO_THROW(Effects(n)) << n;
        EXPECT_NE(Effects(n).Proc, nullptr) << n;
    }
}

TEST(Catalogue, EntryNIsTheFamilyEntryNumberedN) {
    // Walks every entry of every family, so a number joined to another entry's procedure or name
    // fails here.
    for (auto family : EffectFamilies())
        for (const TEffectEntry& e : family) {
            EXPECT_EQ(Effects(e.Number).Proc, e.Proc) << e.Number;
            EXPECT_STREQ(Effects(e.Number).Name, e.Name) << e.Number;
        }
}

TEST(Catalogue, EachFamilyHoldsItsNumbers) {
    // Slat and turning numbers interleave (143, 144 turning; 145 to 148 slats), so each set is
    // spelled out in full.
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
    // 127 distinct numbers with smallest 1 and largest 127 means exactly 1 to 127.
    ASSERT_EQ(builtIn.size(), 127u);
    EXPECT_EQ(*builtIn.begin(), 1);
    EXPECT_EQ(*builtIn.rbegin(), 127);
    EXPECT_EQ(kLastBuiltInStyle, 127);
}

TEST(Catalogue, RepeatedNamesAreKeptAsTheyAre) {
    EXPECT_STREQ(Effects(33).Name, Effects(18).Name);
    EXPECT_STREQ(Effects(34).Name, Effects(25).Name);
    // Equal names with different procedures: a name does not identify an entry.
    EXPECT_NE(Effects(33).Proc, Effects(18).Proc);
}

TEST(Catalogue, SlotsOneTo127HoldTheFrameEnginesStyles) {
    for (int n = 1; n <= 127; ++n) EXPECT_EQ(Effects(n).Proc, BuiltInStyleProc(n)) << n;
    for (int n : {0, -1, 128, 255}) EXPECT_EQ(BuiltInStyleProc(n), nullptr) << n;
}

TEST(Catalogue, CatalogueProcIsTheEntrysProcedureOrNothing) {
    for (int n = 1; n <= kEffectCount; ++n) EXPECT_EQ(CatalogueProc(n), Effects(n).Proc) << n;
    // 151 is one past the last number, 150.
    for (int n : {0, -1, 151, 255}) EXPECT_EQ(CatalogueProc(n), nullptr) << n;
}

TEST(Catalogue, NumbersOutsideOneTo150AreRejected) {
    for (int n : {0, -1, 151, 255}) EXPECT_THROW(Effects(n), std::out_of_range) << n;
}

} // namespace
} // namespace imagesaver
