/*
 * Tests HandOver, the channel through which a worker thread has steps run on the serving thread.
 * RunOnUi blocks the worker until a Serve on the other thread has run the step. Finish marks the
 * worker's end, after which Serve returns true. The tests check the thread a step runs on, the
 * rethrowing of a step's exception on the worker, and that ServeUntilFinished carries out every
 * pending step. They also check that waiting from inside a step does not deadlock.
 */
#include "control/HandOver.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace imagesaver {
namespace {

// The UI side here is the test's thread; the wake-up only counts.
struct Channel {
    std::atomic<int> wakes{0};
    // The wake-up callback only counts its calls, so a test can check how often the serving side
    // was signalled.
    HandOver channel{[this] { ++wakes; }};
};

TEST(HandOver, StepRunsOnTheServingThreadAndTheWorkerWaitsForIt) {
    Channel c;
    const auto ui = std::this_thread::get_id();
    std::thread::id ranOn;
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        c.channel.RunOnUi([&] { ranOn = std::this_thread::get_id(); });
        returned = true;
        c.channel.Finish();
    });
    while (!c.channel.Serve()) std::this_thread::yield();
    worker.join();
    EXPECT_EQ(ranOn, ui);
    EXPECT_TRUE(returned);
    EXPECT_GE(c.wakes.load(), 2); // one per step, one for the end
}

TEST(HandOver, AFailingStepIsRethrownOnTheWorker) {
    Channel c;
    std::string caught;
    std::thread worker([&] {
        try {
            c.channel.RunOnUi([] { throw std::runtime_error("frame failed"); });
        } catch (const std::runtime_error& e) {
            caught = e.what();
        }
        c.channel.Finish();
    });
    c.channel.ServeUntilFinished();
    worker.join();
    EXPECT_EQ(caught, "frame failed");
}

TEST(HandOver, WaitingForTheEndStillCarriesOutEveryPendingStep) {
    Channel c;
    int steps = 0;
    std::thread worker([&] {
        for (int i = 0; i < 5; ++i) c.channel.RunOnUi([&] { ++steps; });
        c.channel.Finish();
    });
    c.channel.ServeUntilFinished(); // a plain join here would deadlock
    worker.join();
    EXPECT_EQ(steps, 5);
    EXPECT_TRUE(c.channel.Finished());
    EXPECT_TRUE(c.channel.Serve());
}

TEST(HandOver, WaitingFromInsideAStepReleasesThatStep) {
    Channel c;
    std::atomic<bool> stop{false};
    int steps = 0;
    bool waitedInside = false;
    std::thread worker([&] {
        while (!stop)
            c.channel.RunOnUi([&] {
                ++steps;
                // A handler of this step ends the animation and waits for the worker.
                stop = true;
                // ServeUntilFinished is called from within the running step; the test expects it
                // to release that step so the worker sees stop and calls Finish.
                c.channel.ServeUntilFinished();
                waitedInside = true;
            });
        c.channel.Finish();
    });
    while (!c.channel.Serve()) std::this_thread::yield();
    worker.join();
    // stop is set inside the first step, so the worker's loop runs exactly one step.
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(waitedInside);
}

} // namespace
} // namespace imagesaver
