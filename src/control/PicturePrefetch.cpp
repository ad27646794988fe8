#include "control/PicturePrefetch.h"

#include <utility>

namespace imagesaver {

PicturePrefetch::PicturePrefetch(PictureLoadExecutor& executor, PictureLoadFunction load)
    : executor_(executor), load_(std::move(load)) {
}

PicturePrefetch::~PicturePrefetch() {
    Abandon();
}

void PicturePrefetch::Request(const PictureLoadRequest& request) {
    if (job_ && job_->Request == request) return;
    Abandon();
    auto job = std::make_shared<State>();
    job->Request = request;
    job_ = job;
    // The worker owns its copy of the request, the load function and the job's state; it reaches
    // this object only through a call delivered on the UI thread, after checking under the
    // delivery lock that the job was not abandoned meanwhile.
    executor_.Execute([job, load = load_, executor = &executor_, self = this] {
        LoadedPicture result;
        try {
            result = load(job->Request, job->Cancel);
        } catch (const std::exception& e) {
            result = LoadedPicture{};
            result.Error = e.what();
        } catch (...) {
            result = LoadedPicture{};
        }
        std::lock_guard lock(job->Delivery);
        if (job->Abandoned || result.Stage == LoadedPicture::Abandoned) return;
        auto shared = std::make_shared<LoadedPicture>(std::move(result));
        executor->PostToUi([job, shared, self] {
            // On the UI thread: Abandoned is only ever set here, so no lock is needed to read it,
            // and a job that is not abandoned belongs to a live PicturePrefetch.
            if (!job->Abandoned) self->Arrived(job, std::move(*shared));
        });
    });
}

void PicturePrefetch::Arrived(const std::shared_ptr<State>& job, LoadedPicture result) {
    if (job != job_ || result_) return;
    result_ = std::move(result);
    if (OnReady) OnReady();
}

bool PicturePrefetch::Ready(const PictureLoadRequest& request) const {
    return job_ && result_ && job_->Request == request;
}

LoadedPicture PicturePrefetch::Take() {
    LoadedPicture result = std::move(*result_);
    result_.reset();
    job_.reset();
    return result;
}

void PicturePrefetch::Abandon() {
    result_.reset();
    if (!job_) return;
    job_->Cancel.store(true, std::memory_order_relaxed);
    {
        std::lock_guard lock(job_->Delivery);
        job_->Abandoned = true;
    }
    job_.reset();
}

} // namespace imagesaver
