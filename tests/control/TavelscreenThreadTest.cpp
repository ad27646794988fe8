// The threaded animation against its races: stopping, destroying and switching Manual while
// the worker runs, at every point of its loop. CI runs these under ThreadSanitizer.

#include "ControlRig.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace imagesaver::test {
namespace {

// Starts a threaded transition and handles events until `steps` frames have been drawn.
void RunSteps(ControlRig& rig, int steps) {
    int frames = 0;
    rig.ctl->OnProgress = [&frames](TCustomTavelscreen&) { ++frames; };
    rig.ctl->SetPicture(&static_cast<const Bitmap&>(Solid(8, 6, kBlue)));
    rig.ctl->Start();
    rig.host.ProcessUntil([&] { return frames >= steps || !rig.ctl->Busy(); });
    rig.ctl->OnProgress = nullptr;
}

TEST(AnimationThread, StopAtAnyStepEndsTheWorkerWithoutComplete) {
    for (int steps = 0; steps < 26; ++steps) {
        ControlRig rig(true);
        rig.Show(Solid(8, 6, kRed));
        int completes = 0;
        rig.ctl->OnComplete = [&](TCustomTavelscreen&) { ++completes; };
        RunSteps(rig, steps);
        const bool wasBusy = rig.ctl->Busy();
        rig.ctl->Stop();
        EXPECT_FALSE(rig.ctl->Busy()) << steps;
        // Only a transition that ended before Stop completed.
        EXPECT_EQ(completes, wasBusy ? 0 : 1) << steps;
        // Wake-ups still queued for the ended worker do nothing.
        rig.host.ProcessMessages();
        EXPECT_FALSE(rig.ctl->Busy());
    }
}

TEST(AnimationThread, DestroyingDuringATransitionWaitsForTheWorkerAndFiresNothing) {
    for (int steps = 0; steps < 10; ++steps) {
        ControlRig rig(true);
        rig.Show(Solid(8, 6, kRed));
        int events = 0;
        RunSteps(rig, steps);
        rig.ctl->OnComplete = [&](TCustomTavelscreen&) { ++events; };
        rig.ctl->OnProgress = [&](TCustomTavelscreen&) { ++events; };
        rig.ctl->OnAfterNewFrame = [&](TCustomTavelscreen&, Bitmap&, Bitmap&) { ++events; };
        rig.ctl.reset();
        EXPECT_EQ(events, 0) << steps;
        rig.host.ProcessMessages(); // late wake-ups find no worker
    }
}

TEST(AnimationThread, ManualSwitchedBackAndForthWhileTheWorkerRuns) {
    for (int steps = 1; steps < 12; ++steps) {
        ControlRig rig(true);
        rig.Show(Solid(8, 6, kRed));
        int completes = 0;
        std::vector<int> progress;
        RunSteps(rig, steps);
        rig.ctl->OnComplete = [&](TCustomTavelscreen&) { ++completes; };
        rig.ctl->OnProgress = [&](TCustomTavelscreen& c) { progress.push_back(c.Progress()); };
        rig.ctl->SetManual(true);
        if (steps % 2) rig.host.ProcessMessages();
        rig.ctl->SetManual(false); // the old worker may still be running
        rig.host.ProcessUntil([&] { return !rig.ctl->Busy(); });
        EXPECT_EQ(completes, 1) << steps;
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())) << steps;
        EXPECT_EQ(std::adjacent_find(progress.begin(), progress.end()), progress.end()) << steps;
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.back(), 100);
        EXPECT_EQ(rig.ctl->Screen(), Solid(8, 6, kBlue));
    }
}

TEST(AnimationThread, StartStopStartInQuickSuccession) {
    ControlRig rig(true);
    rig.Show(Solid(8, 6, kRed));
    int completes = 0;
    rig.ctl->OnComplete = [&](TCustomTavelscreen&) { ++completes; };
    const Bitmap pictures[] = {Solid(8, 6, kBlue), Solid(8, 6, kGreen)};
    for (int i = 0; i < 20; ++i) {
        rig.ctl->SetPicture(&pictures[i % 2]);
        rig.ctl->Start();
        if (i % 3 == 0) rig.host.ProcessMessages();
        rig.ctl->Stop();
    }
    rig.ctl->SetPicture(&pictures[0]);
    rig.ctl->Start();
    rig.host.ProcessUntil([&] { return !rig.ctl->Busy(); });
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(rig.ctl->Screen(), pictures[0]);
}

} // namespace
} // namespace imagesaver::test
