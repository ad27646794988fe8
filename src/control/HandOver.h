#pragma once

// The channel between the animation worker and the UI thread. The worker hands each step over
// and waits until the UI thread has carried it out; the UI thread carries steps out either when
// it is woken (normal running) or while it waits for the worker to end (Stop, destruction).
// That second way is why this channel exists: a plain join on the UI thread would deadlock
// against a worker that is itself waiting for the UI thread.

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>

namespace imagesaver {

class HandOver {
public:
    // wake is called on the worker thread after a step is handed over and after Finish; it must
    // make the UI thread call Serve soon (or it may do nothing when the UI thread is known to
    // be waiting in ServeUntilFinished).
    explicit HandOver(std::function<void()> wake);
    HandOver(const HandOver&) = delete;
    HandOver& operator=(const HandOver&) = delete;

    // Worker: runs step on the UI thread and returns once it has run there, rethrowing its
    // failure. It also returns, without a failure, when the UI thread releases a step that is
    // still running further up its own stack (see ServeUntilFinished).
    void RunOnUi(std::function<void()> step);
    // Worker: the last thing the worker does; from then on Serve reports the end.
    void Finish();

    // UI: carries out the pending step, if any. Returns true once the worker has finished.
    bool Serve();
    // UI: waits until the worker has finished, carrying out every step handed over meanwhile.
    // When it is called from inside a step (a handler of that step stops the animation), that
    // step is released first: the worker goes on while the step finishes on the UI thread.
    void ServeUntilFinished();

    bool Finished() const;

private:
    bool RunPendingLocked(std::unique_lock<std::mutex>& lock);

    std::function<void()> wake_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> pending_;
    bool hasPending_ = false;
    std::uint64_t posted_ = 0;    // steps handed over so far
    std::uint64_t completed_ = 0; // steps carried out (or released) so far
    std::exception_ptr failure_;  // failure of step number completed_
    bool finished_ = false;
};

} // namespace imagesaver
