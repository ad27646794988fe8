/*
 * Checks the global linear congruential generator. Random(n) advances the shared seed and returns
 * (seed*n) >> 32, SetRandSeed and RandSeed set and read that seed, and Randomize seeds it from the
 * time of day.
 */
#include "platform/Random.h"

#include <gtest/gtest.h>

namespace imagesaver {
namespace {

TEST(Random, FollowsTheLinearCongruentialSequence) {
    SetRandSeed(0);
    EXPECT_EQ(Random(100), 0); // seed 1: (1·100) >> 32 = 0
    EXPECT_EQ(RandSeed(), 1u);
    EXPECT_EQ(Random(0x10000), 0x808); // seed 134775814 = 0x8088406
    EXPECT_EQ(RandSeed(), 134775814u);
}

TEST(Random, SmallRangesAndTheSeedAdvanceOnEveryDraw) {
    SetRandSeed(12345);
    // With a range of 1, (seed*1) >> 32 is 0 for any 32-bit seed.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Random(1), 0);
    const auto before = RandSeed();
    // Random(0) still moves the seed on, even though its result is 0.
    EXPECT_EQ(Random(0), 0);
    EXPECT_NE(RandSeed(), before);
    for (int i = 0; i < 1000; ++i) {
        const int r = Random(7);
        EXPECT_GE(r, 0);
        EXPECT_LT(r, 7);
    }
}

TEST(Random, RandomizeSeedsWithMillisecondsSinceMidnight) {
    Randomize();
    EXPECT_LT(RandSeed(), 24u * 60 * 60 * 1000);
}

} // namespace
} // namespace imagesaver
