#pragma once

// TAnimateThread: the platform thread that runs the animation worker's loop, at the priority
// the control asks for.

#include "control/AnimationHost.h"

#include <QThread>
#include <functional>

namespace imagesaver {

// The control's seven priorities in Qt's terms. Whether the system honours them is its own
// business: an unprivileged process on Linux gets the idle class and normal scheduling only.
QThread::Priority ToQtPriority(TThreadPriority priority);

class TAnimateThread : public QThread {
public:
    explicit TAnimateThread(std::function<void()> body) : body_(std::move(body)) {}
    ~TAnimateThread() override { wait(); }

protected:
    void run() override { body_(); }

private:
    std::function<void()> body_;
};

// The host's handle on a started TAnimateThread.
class QtAnimationThread : public AnimationThread {
public:
    QtAnimationThread(std::function<void()> body, TThreadPriority priority);
    void Join() override { thread_.wait(); }

private:
    TAnimateThread thread_;
};

} // namespace imagesaver
