/*
 * A window-free host that queues calls posted from any thread and runs them on the thread that
 * built it, gathers invalidated rectangles and paints through OnPaint only when something is
 * dirty. ProcessMessages runs the posted calls, paints, then advances the virtual clock by
 * IdleStep; WaitAndProcess instead blocks in real time for a posted call.
 */
#include "control/VirtualAnimationHost.h"

namespace imagesaver {

namespace {

class StdAnimationThread : public AnimationThread {
public:
    explicit StdAnimationThread(std::function<void()> body) : thread_(std::move(body)) {}
    // Joining here keeps a joinable std::thread from being destroyed, which would call
    // std::terminate.
    ~StdAnimationThread() override {
        if (thread_.joinable()) thread_.join();
    }
    void Join() override {
        if (thread_.joinable()) thread_.join();
    }

private:
    std::thread thread_;
};

} // namespace

VirtualAnimationHost::VirtualAnimationHost() : ui_(std::this_thread::get_id()) {
}

void VirtualAnimationHost::PostToUi(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(fn));
    posted_.notify_all();
}

bool VirtualAnimationHost::RunPosted() {
    std::deque<std::function<void()>> calls;
    {
        std::lock_guard lock(mutex_);
        // The whole queue is taken under the lock and run outside it, so a call may post again;
        // such calls wait for the next round.
        calls.swap(queue_);
    }
    for (auto& call : calls) call();
    return !calls.empty();
}

void VirtualAnimationHost::PaintIfDirty() {
    if (!dirty_) return;
    dirty_ = false;
    // PaintArea returns paintArea_ while OnPaint runs; invalidations made during the paint go into
    // the emptied pendingArea_.
    paintArea_.swap(pendingArea_);
    pendingArea_.clear();
    ++Paints;
    if (OnPaint) OnPaint();
}

void VirtualAnimationHost::ProcessMessages() {
    RunPosted();
    PaintIfDirty();
    Advance(IdleStep);
}

std::unique_ptr<AnimationThread> VirtualAnimationHost::StartThread(std::function<void()> body,
                                                                   TThreadPriority priority) {
    LastPriority = priority;
    return std::make_unique<StdAnimationThread>(std::move(body));
}

void VirtualAnimationHost::Invalidate(const TRect& parentRect) {
    Invalidated.push_back(parentRect);
    pendingArea_.push_back(parentRect);
    dirty_ = true;
}

void VirtualAnimationHost::UpdateNow() {
    PaintIfDirty();
}

bool VirtualAnimationHost::WaitAndProcess(std::chrono::milliseconds timeout) {
    {
        std::unique_lock lock(mutex_);
        // The lock is released before RunPosted, which takes the mutex itself.
        if (!posted_.wait_for(lock, timeout, [&] { return !queue_.empty(); })) return false;
    }
    RunPosted();
    PaintIfDirty();
    return true;
}

bool VirtualAnimationHost::ProcessUntil(const std::function<bool()>& pred,
                                        std::chrono::milliseconds timeout) {
    while (!pred()) {
        if (!WaitAndProcess(timeout)) return false;
    }
    return true;
}

} // namespace imagesaver
