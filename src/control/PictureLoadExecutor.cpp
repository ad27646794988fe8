/*
 * Runs loads inline on the caller's thread and queues posted calls. Only the outermost Execute
 * drains the queue, after its work returns.
 */
#include "control/PictureLoadExecutor.h"

#include <utility>

namespace imagesaver {

void InlinePictureLoadExecutor::Execute(std::function<void()> work) {
    ++depth_;
    // The guard lowers depth_ even when work throws; nothing is drained then.
    struct Leave {
        int& Depth;
        ~Leave() { --Depth; }
    };
    {
        Leave leave{depth_};
        work();
    }
    if (depth_ > 0) return; // an outer Execute delivers
    while (!posted_.empty()) {
        auto fn = std::move(posted_.front());
        posted_.pop_front();
        fn();
    }
}

void InlinePictureLoadExecutor::PostToUi(std::function<void()> fn) {
    posted_.push_back(std::move(fn));
    if (depth_ == 0) Execute([] {});
}

} // namespace imagesaver
