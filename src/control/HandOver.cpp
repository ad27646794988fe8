#include "control/HandOver.h"

#include <utility>

namespace imagesaver {

HandOver::HandOver(std::function<void()> wake) : wake_(std::move(wake)) {
}

void HandOver::RunOnUi(std::function<void()> step) {
    std::uint64_t number;
    {
        std::lock_guard lock(mutex_);
        pending_ = std::move(step);
        hasPending_ = true;
        number = ++posted_;
        changed_.notify_all();
    }
    if (wake_) wake_();
    std::exception_ptr failure;
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return completed_ >= number; });
        if (completed_ == number) failure = std::exchange(failure_, nullptr);
    }
    if (failure) std::rethrow_exception(failure);
}

void HandOver::Finish() {
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
        changed_.notify_all();
    }
    if (wake_) wake_();
}

bool HandOver::RunPendingLocked(std::unique_lock<std::mutex>& lock) {
    if (!hasPending_) return false;
    std::function<void()> step = std::move(pending_);
    pending_ = nullptr;
    hasPending_ = false;
    const std::uint64_t number = posted_;
    lock.unlock();
    std::exception_ptr failure;
    try {
        step();
    } catch (...) {
        failure = std::current_exception();
    }
    step = nullptr; // release what the step captured before the worker may go on
    lock.lock();
    if (completed_ < number) { // not released meanwhile
        completed_ = number;
        failure_ = failure;
    }
    changed_.notify_all();
    return true;
}

bool HandOver::Serve() {
    std::unique_lock lock(mutex_);
    RunPendingLocked(lock);
    return finished_;
}

void HandOver::ServeUntilFinished() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (finished_) return;
        // A step taken but not completed is running further up this thread's stack: let the
        // worker go on, or it would wait for us while we wait for it.
        if (!hasPending_ && completed_ < posted_) {
            completed_ = posted_;
            failure_ = nullptr;
            changed_.notify_all();
        }
        if (RunPendingLocked(lock)) continue;
        changed_.wait(lock, [&] { return finished_ || hasPending_; });
    }
}

bool HandOver::Finished() const {
    std::lock_guard lock(mutex_);
    return finished_;
}

} // namespace imagesaver
