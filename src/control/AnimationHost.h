#pragma once

// What the transition control needs from the program around it. The control holds every rule
// (state, painting, pacing), but it never reads the real clock, sleeps, starts a thread or
// touches a window itself: the Qt front end implements this interface for the real widget, and
// the tests and the command-line renderer implement it with a virtual clock, so the very same
// code runs a transition deterministically.

#include "platform/Rect.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace imagesaver {

// Priority of the animation worker, in the platform's seven steps.
enum TThreadPriority : std::uint8_t {
    tpIdle,
    tpLowest,
    tpLower,
    tpNormal,
    tpHigher,
    tpHighest,
    tpTimeCritical,
};

// A started worker thread.
class AnimationThread {
public:
    virtual ~AnimationThread() = default;
    // Waits until the thread's body has returned. Called on the UI thread, only after the body
    // has signalled that it is about to return, so the wait is short.
    virtual void Join() = 0;
};

class AnimationHost {
public:
    virtual ~AnimationHost() = default;

    // --- clock (any thread) ---
    // Millisecond tick counter. It may wrap: the control only takes unsigned differences.
    virtual std::uint32_t TickCount() = 0;
    // Called on the worker thread between frames.
    virtual void Sleep(std::uint32_t milliseconds) = 0;

    // --- UI thread services ---
    virtual bool IsUiThread() const = 0;
    // Handles the UI thread's pending events once (paints, input, timers, posted calls) and
    // returns; the control's unthreaded animation calls it in a loop between frames.
    virtual void ProcessMessages() = 0;
    // Any thread: runs fn on the UI thread soon, without waiting for it. A call that can no
    // longer be delivered (the host is gone) may be dropped: the control never depends on it
    // for anything but promptness.
    virtual void PostToUi(std::function<void()> fn) = 0;
    // Starts body on a new thread with the given priority.
    virtual std::unique_ptr<AnimationThread> StartThread(std::function<void()> body,
                                                         TThreadPriority priority) = 0;

    // --- the control's surface ---
    // Marks an area of the parent (the control's position already added) for repainting,
    // without erasing it first.
    virtual void Invalidate(const TRect& parentRect) = 0;
    // Repaints the marked areas now, before returning.
    virtual void UpdateNow() = 0;
    // The control changed its own bounds (AutoSize); the host moves or resizes its surface.
    virtual void BoundsChanged(const TRect& boundsInParent) { (void)boundsInParent; }
};

} // namespace imagesaver
