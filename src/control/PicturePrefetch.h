#pragma once

// Loads the next picture ahead of its turn. The owner (the slideshow driver) names the picture it
// will need as soon as it knows it; the load and fit run through a PictureLoadExecutor, and the
// result waits here until the owner takes it on the UI thread. At most one load is wanted at a
// time: asking for another picture abandons the one in flight, whose thread is not waited for
// (it is cancelled at its next check, and its result is dropped).
//
// Threads: every member function runs on the UI thread. A job shares only its State with this
// object; the worker writes nothing else.

#include "control/PictureLoadExecutor.h"
#include "control/PictureLoadJob.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace imagesaver {

// The load itself (LoadAndFitPicture by default; the tests put slow or failing loads there).
using PictureLoadFunction =
    std::function<LoadedPicture(const PictureLoadRequest&, const std::atomic<bool>& cancel)>;

class PicturePrefetch {
public:
    explicit PicturePrefetch(PictureLoadExecutor& executor,
                             PictureLoadFunction load = LoadAndFitPicture);
    // Abandons the load in flight: the executor must outlive this object only until then.
    ~PicturePrefetch();
    PicturePrefetch(const PicturePrefetch&) = delete;
    PicturePrefetch& operator=(const PicturePrefetch&) = delete;

    // Starts loading request, unless it is the one loading or loaded already. A different one in
    // flight or waiting is abandoned.
    void Request(const PictureLoadRequest& request);
    // The result for request has arrived.
    bool Ready(const PictureLoadRequest& request) const;
    // Takes the arrived result (Ready must hold); the next Request starts afresh.
    LoadedPicture Take();
    // Drops whatever is loading or loaded.
    void Abandon();
    // A load is in flight.
    bool Loading() const { return job_ != nullptr && !result_; }

    // Fired on the UI thread when the result of the current request arrives.
    std::function<void()> OnReady;

private:
    struct State {
        PictureLoadRequest Request;
        std::atomic<bool> Cancel{false};
        // Held by the worker while it hands its result over, and by Abandon while it marks the
        // job abandoned: after Abandon no call reaches the executor for this job.
        std::mutex Delivery;
        bool Abandoned = false;
    };

    void Arrived(const std::shared_ptr<State>& job, LoadedPicture result);

    PictureLoadExecutor& executor_;
    PictureLoadFunction load_;
    std::shared_ptr<State> job_;          // the current request, loading or loaded
    std::optional<LoadedPicture> result_; // its result, once arrived
};

} // namespace imagesaver
