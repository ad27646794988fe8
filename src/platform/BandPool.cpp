/*
 * Runs a job's rows in bands on persistent workers: ForBands publishes the job under the mutex and
 * bumps the generation, each worker wakes on the new generation, runs its band and counts pending
 * down, while the caller runs band 0 and then waits for pending to reach zero.
 */
#include "platform/BandPool.h"

#include <algorithm>

namespace imagesaver {

namespace {

// Band b of n over [0, rows): the rows split as evenly as they go.
std::pair<int, int> Band(int b, int n, int rows) {
    // The product is taken in 64 bits so it cannot overflow; 10 rows in 3 bands give [0,3), [3,6),
    // [6,10).
    const auto first = static_cast<int>(static_cast<std::int64_t>(rows) * b / n);
    const auto last = static_cast<int>(static_cast<std::int64_t>(rows) * (b + 1) / n);
    return {first, last};
}

} // namespace

int BandPool::HardwareThreads() {
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

BandPool::BandPool(int threads) : threads_(threads > 0 ? threads : HardwareThreads()) {
    workers_.reserve(static_cast<std::size_t>(threads_ - 1));
    for (int i = 1; i < threads_; ++i) workers_.emplace_back([this, i] { Work(i); });
}

BandPool::~BandPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    start_.notify_all();
    for (std::thread& t : workers_) t.join();
}

void BandPool::ForBands(int rows, int minRows,
                        const std::function<void(int first, int last)>& job) {
    if (rows <= 0) return;
    // 100 rows with minRows 40 make 2 bands; fewer than twice minRows rows run inline without
    // waking any worker.
    const int bands = std::clamp(rows / std::max(minRows, 1), 1, threads_);
    if (bands == 1) {
        job(0, rows);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        job_ = &job;
        rows_ = rows;
        bands_ = bands;
        pending_ = bands - 1;
        error_ = nullptr;
        ++generation_;
    }
    start_.notify_all();
    std::exception_ptr mine;
    try {
        const auto [first, last] = Band(0, bands, rows);
        job(first, last);
    } catch (...) {
        mine = std::current_exception();
    }
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return pending_ == 0; });
    job_ = nullptr;
    // The caller's own exception wins; otherwise the first worker error is rethrown, only after
    // every band has finished.
    if (!mine) mine = error_;
    error_ = nullptr;
    lock.unlock();
    if (mine) std::rethrow_exception(mine);
}

void BandPool::Work(int index) {
    std::uint64_t seen = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        start_.wait(lock, [&] { return stopping_ || generation_ != seen; });
        if (stopping_) return;
        seen = generation_;
        // Skipped workers leave pending_ alone, as it counts only workers 1 to bands_-1.
        if (index >= bands_) continue; // this job has fewer bands than threads
        const auto [first, last] = Band(index, bands_, rows_);
        const std::function<void(int, int)>* job = job_;
        lock.unlock();
        std::exception_ptr error;
        try {
            (*job)(first, last);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        if (error && !error_) error_ = error;
        if (--pending_ == 0) done_.notify_one();
    }
}

} // namespace imagesaver
