#pragma once

// The pacing half of the animation worker: the loop that runs on the worker thread, measures
// time, hands each step to the UI thread and sleeps for the rest of the frame. The thread itself
// comes from the host (TAnimateThread in the Qt front end), so that its priority is the
// platform's business and the tests can run the loop on a plain thread with a virtual clock.

#include "control/AnimationHost.h"
#include "control/HandOver.h"

#include <atomic>
#include <memory>

namespace imagesaver {

class TCustomTavelscreen;

class AnimateWorker : public std::enable_shared_from_this<AnimateWorker> {
public:
    AnimateWorker(TCustomTavelscreen& control, AnimationHost& host);
    ~AnimateWorker();
    AnimateWorker(const AnimateWorker&) = delete;
    AnimateWorker& operator=(const AnimateWorker&) = delete;

    // UI: starts the thread; the first step is handed over at once.
    void Start(TThreadPriority priority);
    // Any thread: asks the loop to end at its next check.
    void Terminate() { terminated_.store(true, std::memory_order_relaxed); }
    bool Terminated() const { return terminated_.load(std::memory_order_relaxed); }
    // UI: the worker was replaced by a newer one; its end must not end the transition.
    void Retire() { retired_ = true; }
    bool Retired() const { return retired_; }

    // UI: carries out a step handed over; once the loop has returned, runs the termination
    // handler (the control's WorkerEnded) exactly once.
    void Pump();
    // UI: waits for the loop to return while still carrying out its pending step, then runs
    // the termination handler (if Pump has not run it already).
    void WaitServing();

private:
    void Execute();
    void Ended();

    TCustomTavelscreen& control_;
    AnimationHost& host_;
    HandOver channel_;
    std::unique_ptr<AnimationThread> thread_;
    std::atomic<bool> terminated_{false};
    // The result of the last step, written on the UI thread.
    std::atomic<bool> stepDone_{false};
    std::atomic<std::uint32_t> stepDelay_{0};
    bool retired_ = false;
    bool ended_ = false;
    bool joined_ = false;
};

} // namespace imagesaver
