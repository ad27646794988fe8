/*
 * Translates the control's seven thread priorities into Qt's and starts the animation worker's
 * thread as soon as its handle is built.
 */
#include "control/qt/AnimateThread.h"

namespace imagesaver {

QThread::Priority ToQtPriority(TThreadPriority priority) {
    switch (priority) {
    case tpIdle: return QThread::IdlePriority;
    case tpLowest: return QThread::LowestPriority;
    case tpLower: return QThread::LowPriority;
    case tpNormal: return QThread::NormalPriority;
    case tpHigher: return QThread::HighPriority;
    case tpHighest: return QThread::HighestPriority;
    case tpTimeCritical: return QThread::TimeCriticalPriority;
    }
    // Only reached for a value outside the seven cases, which then runs at normal priority.
    return QThread::NormalPriority;
}

QtAnimationThread::QtAnimationThread(std::function<void()> body, TThreadPriority priority)
    : thread_(std::move(body)) {
    // Started inside the constructor, so the body may be running before the handle reaches the
    // host.
    thread_.start(ToQtPriority(priority));
}

} // namespace imagesaver
