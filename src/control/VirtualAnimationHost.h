#pragma once

// An AnimationHost without a window system and with a virtual clock, for the tests and the
// command-line renderer: time moves only when the worker sleeps or the UI thread handles its
// events, so a transition runs the same way, frame for frame, on every run and every machine.
//
// The calling thread is the UI thread. Painting is delegated to OnPaint, which the owner points
// at the control (HandlePaint, then whatever it does with the composed image).

#include "control/AnimationHost.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace imagesaver {

class VirtualAnimationHost : public AnimationHost {
public:
    VirtualAnimationHost();

    std::uint32_t TickCount() override { return now_.load(std::memory_order_relaxed); }
    void Sleep(std::uint32_t milliseconds) override { Advance(milliseconds); }
    void Advance(std::uint32_t milliseconds) {
        now_.fetch_add(milliseconds, std::memory_order_relaxed);
    }
    void SetTime(std::uint32_t now) { now_.store(now, std::memory_order_relaxed); }

    bool IsUiThread() const override { return std::this_thread::get_id() == ui_; }
    // Runs the posted calls, paints what is invalid, and lets IdleStep milliseconds pass (the
    // time one round of event handling takes).
    void ProcessMessages() override;
    void PostToUi(std::function<void()> fn) override;
    std::unique_ptr<AnimationThread> StartThread(std::function<void()> body,
                                                 TThreadPriority priority) override;
    void Invalidate(const TRect& parentRect) override;
    void UpdateNow() override;

    // For threaded transitions: waits (in real time, at most timeout) until a call is posted,
    // then runs the posted calls and paints. Returns false on timeout.
    bool WaitAndProcess(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Handles events until pred holds; false when a wait timed out first.
    bool ProcessUntil(const std::function<bool()>& pred,
                      std::chrono::milliseconds timeout = std::chrono::seconds(20));

    std::function<void()> OnPaint;
    // While OnPaint runs: what was invalidated since the last paint (parent coordinates), the
    // area a window would repaint.
    const std::vector<TRect>& PaintArea() const { return paintArea_; }
    std::uint32_t IdleStep = 1;

    // What was invalidated since the last ClearLog, in order (the tests read it).
    std::vector<TRect> Invalidated;
    int Paints = 0;
    TThreadPriority LastPriority = tpNormal;
    void ClearLog() {
        Invalidated.clear();
        Paints = 0;
    }
    bool Dirty() const { return dirty_; }

private:
    bool RunPosted();
    void PaintIfDirty();

    std::thread::id ui_;
    std::atomic<std::uint32_t> now_{0};
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> queue_;
    bool dirty_ = false;
    std::vector<TRect> pendingArea_;
    std::vector<TRect> paintArea_;
};

} // namespace imagesaver
