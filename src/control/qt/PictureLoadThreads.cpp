#include "control/qt/PictureLoadThreads.h"

#include <QMetaObject>
#include <atomic>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace imagesaver {

namespace {

std::atomic<int> gRunning{0};

} // namespace

PictureLoadThreads::PictureLoadThreads() = default;

PictureLoadThreads::~PictureLoadThreads() = default;

void PictureLoadThreads::Execute(std::function<void()> work) {
    gRunning.fetch_add(1, std::memory_order_relaxed);
    std::thread([work = std::move(work)] {
        // A little below the UI and animation threads, so that on a busy machine a long decode
        // yields to them. (On Linux the nice value is per thread; a failure changes nothing.)
        [[maybe_unused]] const int lowered =
            ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 5);
        work();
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
