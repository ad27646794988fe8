#pragma once

// Where picture loads run. The engine decides what to load and when; an executor only supplies
// the thread and the way back to the UI thread, so the Qt front end runs loads on a thread of
// its own and the tests run them inline or on a thread they control.

#include <deque>
#include <functional>

namespace imagesaver {

class PictureLoadExecutor {
public:
    virtual ~PictureLoadExecutor() = default;
    // UI thread: runs work somewhere (another thread, or now). work owns everything it touches
    // and may outlive the caller: an executor never waits for it.
    virtual void Execute(std::function<void()> work) = 0;
    // Any thread: runs fn on the UI thread later, never from within this call. A call that can
    // no longer be delivered (the UI is gone) is dropped.
    virtual void PostToUi(std::function<void()> fn) = 0;
};

// Runs each load at once on the calling (UI) thread and delivers its result right after the
// load returns: the synchronous rule, through the same code path as the threaded one.
class InlinePictureLoadExecutor : public PictureLoadExecutor {
public:
    void Execute(std::function<void()> work) override;
    void PostToUi(std::function<void()> fn) override;

private:
    std::deque<std::function<void()>> posted_;
    int depth_ = 0;
};

} // namespace imagesaver
