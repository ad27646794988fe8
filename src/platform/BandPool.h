#pragma once

// A small pool of threads that runs one job over the rows of a frame in contiguous bands: the
// calling thread takes the first band, each worker one of the others, and ForBands returns when
// every band is done. Each band is a pure function of its rows, so the bytes do not depend on
// the number of threads; everything order-dependent (building regions, drawing random numbers)
// happens before, on the calling thread.

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace imagesaver {

class BandPool {
public:
    // threads: the bands a job is split into, the calling thread's included (1: no workers);
    // 0 takes one per hardware thread.
    explicit BandPool(int threads = 0);
    ~BandPool();
    BandPool(const BandPool&) = delete;
    BandPool& operator=(const BandPool&) = delete;

    int Threads() const { return threads_; }
    static int HardwareThreads();

    // Calls job(first, last) for contiguous bands covering [0, rows), each at least minRows
    // long (except a lone band), on up to Threads() threads. Rethrows the first exception a
    // band threw, after all bands are done. One job at a time: not reentrant, and called from
    // one thread at a time.
    void ForBands(int rows, int minRows, const std::function<void(int first, int last)>& job);

private:
    void Work(int index);

    int threads_ = 1;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable start_;
    std::condition_variable done_;
    std::uint64_t generation_ = 0; // counts the jobs handed out
    bool stopping_ = false;
    const std::function<void(int, int)>* job_ = nullptr;
    int rows_ = 0;
    int bands_ = 0;
    int pending_ = 0; // worker bands of the present job not yet finished
    std::exception_ptr error_;
};

} // namespace imagesaver
