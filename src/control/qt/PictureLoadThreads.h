#pragma once

// The front end's PictureLoadExecutor: each picture load runs on a thread of its own, and its
// result comes back through the Qt event loop of the thread that made the executor (the UI
// thread). The threads are never joined: a load still running when the show ends is abandoned
// (its job is cancelled at its next check and owns everything it touches), so closing the window
// never waits for a large picture to finish decoding.

#include "control/PictureLoadExecutor.h"

#include <QObject>

namespace imagesaver {

class PictureLoadThreads : public PictureLoadExecutor {
public:
    PictureLoadThreads();
    ~PictureLoadThreads() override;

    void Execute(std::function<void()> work) override;
    void PostToUi(std::function<void()> fn) override;

    // Load threads of the whole process that have not returned yet. A process that ends while
    // one runs should end without tearing down what that thread may still be using.
    static int Running();

private:
    QObject receiver_; // posted calls go to it; Qt drops them once it is gone
};

} // namespace imagesaver
