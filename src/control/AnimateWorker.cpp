#include "control/AnimateWorker.h"

#include "control/Tavelscreen.h"

namespace imagesaver {

AnimateWorker::AnimateWorker(TCustomTavelscreen& control, AnimationHost& host)
    : control_(control), host_(host), channel_([this] {
          // Runs on the worker thread; the posted call finds the worker again only while it
          // still exists, so a wake-up that arrives late does nothing.
          host_.PostToUi([weak = weak_from_this()] {
              if (const auto self = weak.lock()) self->Pump();
          });
      }) {
}

AnimateWorker::~AnimateWorker() {
    // The control always ends a worker before it lets go of it; this is the safety net.
    if (thread_ && !joined_) {
        Terminate();
        channel_.ServeUntilFinished();
        thread_->Join();
    }
}

void AnimateWorker::Start(TThreadPriority priority) {
    thread_ = host_.StartThread([this] { Execute(); }, priority);
}

void AnimateWorker::Execute() {
    while (!Terminated() && !control_.WorkerShouldStop()) {
        try {
            const std::uint32_t t0 = host_.TickCount();
            stepDone_.store(false, std::memory_order_relaxed);
            stepDelay_.store(0, std::memory_order_relaxed);
            channel_.RunOnUi([this] {
                bool done = false;
                std::uint32_t delay = 0;
                try {
                    control_.WorkerStep(*this, done, delay);
                } catch (...) {
                    stepDelay_.store(delay, std::memory_order_relaxed);
                    throw;
                }
                stepDone_.store(done, std::memory_order_relaxed);
                stepDelay_.store(delay, std::memory_order_relaxed);
            });
            const std::uint32_t elapsed = host_.TickCount() - t0;
            const std::uint32_t delay = stepDelay_.load(std::memory_order_relaxed);
            if (stepDone_.load(std::memory_order_relaxed))
                Terminate();
            else if (elapsed < delay && !Terminated())
                host_.Sleep(delay - elapsed);
        } catch (...) {
            // A failing frame is dropped: Progress was stored before the frame was drawn, so
            // the next step goes on from there.
        }
    }
    channel_.Finish();
}

void AnimateWorker::Pump() {
    if (channel_.Serve()) Ended();
}

void AnimateWorker::WaitServing() {
    channel_.ServeUntilFinished();
    Ended();
}

void AnimateWorker::Ended() {
    if (ended_) return;
    ended_ = true;
    if (thread_) thread_->Join();
    joined_ = true;
    control_.WorkerEnded(*this);
}

} // namespace imagesaver
