// The band pool: every row exactly once, in contiguous bands, whatever the thread count; errors
// reach the caller after every band is done; the pool serves job after job.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "platform/BandPool.h"

namespace imagesaver {
namespace {

struct BandCase {
    int Threads, Rows, MinRows;
    int MaxBands; // the most bands the job may be split into
};

class BandPoolTest : public ::testing::TestWithParam<BandCase> {};

TEST_P(BandPoolTest, CoversEveryRowOnceInContiguousBands) {
    const BandCase c = GetParam();
    BandPool pool(c.Threads);
    for (int job = 0; job < 50; ++job) {
        std::vector<int> hits(static_cast<std::size_t>(c.Rows), 0);
        std::mutex mutex;
        int bands = 0;
        pool.ForBands(c.Rows, c.MinRows, [&](int first, int last) {
            ASSERT_LT(first, last);
            // Each band writes only its own rows: no lock needed for them.
            for (int y = first; y < last; ++y) ++hits[static_cast<std::size_t>(y)];
            std::lock_guard lock(mutex);
            ++bands;
        });
        for (int y = 0; y < c.Rows; ++y) ASSERT_EQ(hits[static_cast<std::size_t>(y)], 1) << y;
        EXPECT_LE(bands, c.MaxBands);
        EXPECT_GE(bands, c.Rows > 0 ? 1 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BandPoolTest,
                         ::testing::Values(BandCase{1, 100, 1, 1},  // no workers
                                           BandCase{4, 100, 1, 4},  // four bands
                                           BandCase{4, 100, 40, 2}, // bands of at least 40 rows
                                           BandCase{4, 3, 1, 3},    // fewer rows than threads
                                           BandCase{3, 2161, 32, 3}, BandCase{2, 0, 1, 0}));

TEST(BandPool, ErrorOfAnyBandReachesTheCallerAfterAllBands) {
    BandPool pool(3);
    for (int failing = 0; failing < 3; ++failing) {
        std::atomic<int> finished{0};
        EXPECT_THROW(pool.ForBands(300, 1,
                                   [&](int first, int) {
                                       if (first / 100 == failing) throw std::runtime_error("band");
                                       ++finished;
                                   }),
                     std::runtime_error);
        EXPECT_EQ(finished.load(), 2);
    }
    // Still serving afterwards.
    std::atomic<int> rows{0};
    pool.ForBands(90, 1, [&](int first, int last) { rows += last - first; });
    EXPECT_EQ(rows.load(), 90);
}

TEST(BandPool, ZeroThreadsTakesOnePerHardwareThread) {
    BandPool pool(0);
    EXPECT_EQ(pool.Threads(), BandPool::HardwareThreads());
}

} // namespace
} // namespace imagesaver
