/*
 * Runs each picture load on its own detached thread, sends results to the UI thread as queued
 * calls to an owned receiver, and keeps a process-wide count of unfinished loads.
 */
#include "control/qt/PictureLoadThreads.h"

#include <QMetaObject>
#include <atomic>
#include <thread>

namespace imagesaver {

namespace {

std::atomic<int> gRunning{0};

} // namespace

PictureLoadThreads::PictureLoadThreads() = default;

PictureLoadThreads::~PictureLoadThreads() = default;

void PictureLoadThreads::Execute(std::function<void()> work) {
    // Counted before the thread exists, so Running never misses a load that has not yet begun.
    gRunning.fetch_add(1, std::memory_order_relaxed);
    std::thread([work = std::move(work)] {
        work();
        // Release pairs with the acquire in Running: a zero count shows everything the work wrote.
        gRunning.fetch_sub(1, std::memory_order_release);
    }).detach();
}

void PictureLoadThreads::PostToUi(std::function<void()> fn) {
    QMetaObject::invokeMethod(&receiver_, std::move(fn), Qt::QueuedConnection);
}

int PictureLoadThreads::Running() {
    return gRunning.load(std::memory_order_acquire);
}

} // namespace imagesaver
