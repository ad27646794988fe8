// The animation's event sequences, unthreaded and threaded, on a virtual clock.

#include "ControlRig.h"
#include "platform/Blit.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>

namespace imagesaver::test {
namespace {

// Drives the animating control through whole transitions, once unthreaded and once threaded, and
// checks the recorded event log, the final screen, the progress and the invalidated areas. Most
// tests build a ControlRig and often show a first picture with Show. They then set Reverse, Step
// and Style, call Record so later events land in rig.log, and run to a second picture. A threaded
// run finishes only while the host's UI queue is pumped with ProcessUntil, so each threaded branch
// waits on a condition such as Busy turning false before it checks results. Manual mode hands
// progress to SetProgress, which lets a test halt at chosen frames.
struct SequenceCase {
    const char* name;
    bool shownBefore; // a transition has run before (Progress is 100), else a new control
    // When true the progress is expected to run downward, ending at 0.
    bool reverse;
    // Passed to SetStep as the progress increment between frames.
    int step;
    // Cast to TShowStyle; the table uses only styles 0 and 5.
    int style;
    // The whole log after Record, compared entry by entry; Frames builds it from progress values,
    // while the style 0 cases spell out their entries.
    std::vector<std::string> expected;
};

// join appends b to a copy of a, so a range can end on a value its stride misses: Range(0, 96, 6)
// joined with {100} gives 0, 6, …, 96, 100, a last step of only 4.
std::vector<SequenceCase> SequenceCases() {
    auto join = [](std::vector<int> a, const std::vector<int>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // In reverse from 100 the first recorded frame is 94, one step of 6 below 100, and the stride
    // stops at 4, so 0 closes the run with a short step of 4.
    return {
        {"first transition of a new control starts at Step", false, false, 4, 5,
         Frames(Range(4, 100, 4), true)},
        {"forward from 100 draws the outgoing image first", true, false, 4, 5,
         Frames(Range(0, 100, 4), true)},
        {"Step 6 ends with a short last step", true, false, 6, 5,
         Frames(join(Range(0, 96, 6), {100}), true)},
        {"reverse Step 6 from 100", true, true, 6, 5, Frames(join(Range(94, 4, -6), {0}), true)},
        {"reverse on a new control draws 100 first", false, true, 25, 5,
         Frames({100, 75, 50, 25, 0}, true)},
        {"style 0 replaces the picture in one frame",
         true,
         false,
         4,
         0,
         {"B0", "A100", "P100", "C"}},
        {"style 0 in reverse ends after its one frame",
         true,
         true,
         4,
         0,
         {"B96", "A100", "P100", "C"}},
    };
}

// Parameterised on whether the control runs threaded; the bool goes straight into ControlRig's
// constructor.
class Sequences : public ::testing::TestWithParam<bool> {};

TEST_P(Sequences, EventsOfOneTransition) {
    // A fresh rig per case, so no state from one case's transition carries into the next.
    for (const SequenceCase& k : SequenceCases()) {
        ControlRig rig(GetParam());
        // Show runs a transition to completion first, so Progress starts at 100; otherwise the new
        // control starts at 0.
        if (k.shownBefore) rig.Show(Solid(8, 6, kRed));
        rig.ctl->Reverse = k.reverse;
        rig.ctl->SetStep(k.step);
        rig.ctl->Style = static_cast<TShowStyle>(k.style);
        // Recording starts only after setup, so the events of the Show transition stay out of the
        // log.
        rig.Record();
        rig.Run(Solid(8, 6, kBlue));
        EXPECT_EQ(rig.log, k.expected) << k.name;
        // Run must leave the control idle in both threading modes.
        EXPECT_FALSE(rig.ctl->Busy()) << k.name;
    }
}

TEST_P(Sequences, TheLastFrameShowsTheIncomingOrInReverseTheOutgoingImage) {
    for (const bool reverse : {false, true}) {
        ControlRig rig(GetParam());
        rig.Show(Solid(8, 6, kRed));
        rig.ctl->Reverse = reverse;
        rig.ctl->Style = 5;
        rig.Run(Solid(8, 6, kBlue));
        // Forward ends on the incoming blue picture at progress 100; reverse runs down to 0 and
        // leaves the outgoing red one on screen.
        EXPECT_EQ(rig.ctl->Screen(), Solid(8, 6, reverse ? kRed : kBlue));
        EXPECT_EQ(rig.ctl->Progress(), reverse ? 0 : 100);
    }
}

TEST_P(Sequences, StartWhileBusyOrWithoutAPictureChangesNothing) {
    ControlRig rig(GetParam());
    rig.Record();
    // With no picture set, Start must neither become busy nor fire any event.
    rig.ctl->Start(); // no picture
    EXPECT_FALSE(rig.ctl->Busy());
    EXPECT_TRUE(rig.log.empty());

    rig.Show(Solid(8, 6, kRed));
    // Manual mode holds the transition busy at a chosen progress, so the second Start meets a
    // running transition.
    rig.ctl->SetManual(true);
    const Bitmap blue = Solid(8, 6, kBlue);
    rig.ctl->SetPicture(&blue);
    rig.ctl->Start();
    rig.ctl->SetProgress(30);
    // The log is cleared after reaching 30, so only what the second Start emits is checked.
    rig.log.clear();
    const Bitmap screen = rig.ctl->Screen();
    rig.ctl->Start();
    EXPECT_TRUE(rig.log.empty());
    EXPECT_EQ(rig.ctl->Progress(), 30);
    EXPECT_EQ(rig.ctl->Screen(), screen);
    // Ends the manual transition so the rig is torn down idle.
    rig.ctl->Stop();
}

TEST_P(Sequences, ManualDrivingDrawsOnlyWhatTheHostSets) {
    ControlRig rig(GetParam());
    rig.ctl->Style = 5;
    rig.ShowManually(Solid(8, 6, kRed));
    rig.Record();
    const Bitmap blue = Solid(8, 6, kBlue);
    rig.ctl->SetPicture(&blue);
    // In manual mode Start draws only the frame for progress 0; every further frame comes from
    // SetProgress.
    rig.ctl->Start();
    EXPECT_EQ(rig.log, Frames({0}, false));
    rig.ctl->SetProgress(50);
    rig.ctl->SetProgress(50); // unchanged: no frame
    rig.ctl->SetProgress(100);
    EXPECT_EQ(rig.log, Frames({0, 50, 100}, false));
    EXPECT_TRUE(rig.ctl->Busy());
    rig.ctl->SetManual(false); // ends at once
    // The threaded control finishes through the UI queue, so pump it until idle before reading the
    // log.
    if (rig.ctl->Threaded) rig.host.ProcessUntil([&] { return !rig.ctl->Busy(); });
    // The true form of Frames adds the entries recorded at the end of the transition, which the
    // false form above leaves off.
    EXPECT_EQ(rig.log, Frames({0, 50, 100}, true));
    EXPECT_FALSE(rig.ctl->Busy());
}

TEST_P(Sequences, ManualSwitchedOnWhileRunningLeavesTheTransitionToTheHost) {
    ControlRig rig(GetParam());
    rig.Show(Solid(8, 6, kRed));
    rig.ctl->Style = 5;
    rig.Record();
    // Replaces the progress handler Record installed, keeping its log entry, and posts the switch
    // to manual at 40 through the UI queue instead of calling it inside the event.
    rig.ctl->OnProgress = [&](TCustomTavelscreen& c) {
        rig.log.push_back(Word('P', c.Progress()));
        if (c.Progress() == 40) rig.host.PostToUi([&] { rig.ctl->SetManual(true); });
    };
    rig.ctl->SetPicture(&static_cast<const Bitmap&>(Solid(8, 6, kBlue)));
    rig.ctl->Start();
    if (rig.ctl->Threaded) {
        // The worker ends at its next check; its end keeps the transition running.
        rig.host.ProcessUntil([&] { return rig.ctl->Manual(); });
    }
    EXPECT_TRUE(rig.ctl->Busy());
    // The posted switch lands after the run may have advanced a little, so the test allows
    // progress from 40 up to two steps of 4 beyond it.
    const int reached = rig.ctl->Progress();
    EXPECT_GE(reached, 40);
    EXPECT_LE(reached, 48);
    rig.ctl->SetManual(false);
    if (rig.ctl->Threaded) rig.host.ProcessUntil([&] { return !rig.ctl->Busy(); });
    EXPECT_FALSE(rig.ctl->Busy());
    // Leaving manual ends the transition exactly once: one completion entry, last in the log, and
    // one frame at 100.
    EXPECT_EQ(rig.log.back(), "C");
    EXPECT_EQ(std::count(rig.log.begin(), rig.log.end(), "C"), 1);
    EXPECT_EQ(std::count(rig.log.begin(), rig.log.end(), "P100"), 1);
}

TEST_P(Sequences, AFailingFrame) {
    ControlRig rig(GetParam());
    rig.Show(Solid(8, 6, kRed));
    rig.Record();
    // The engine replaces frame drawing; it throws only at progress 40 and otherwise returns an
    // empty outcome.
    rig.ctl->SetFrameEngine([](const FrameState& s, const FrameHandlers&) {
        if (s.Progress == 40) throw std::runtime_error("frame failed");
        return FrameOutcome{};
    });
    rig.ctl->SetPicture(&static_cast<const Bitmap&>(Solid(8, 6, kBlue)));
    if (!rig.ctl->Threaded) {
        // Unthreaded, the failure leaves Start, which cleans up.
        EXPECT_THROW(rig.ctl->Start(), std::runtime_error);
        EXPECT_FALSE(rig.ctl->Busy());
        // Progress stays at the failing frame's value.
        EXPECT_EQ(rig.ctl->Progress(), 40);
        rig.ctl->SetProgress(50); // idle again: no effect
        EXPECT_EQ(rig.ctl->Progress(), 40);
        return;
    }
    // Threaded, the worker drops it and the transition goes on.
    rig.ctl->Start();
    rig.host.ProcessUntil([&] { return !rig.ctl->Busy(); });
    // The expected log is every step of 4 from 0 to 100 except the dropped 40, then the completion
    // entry.
    std::vector<std::string> expected;
    for (int p : Range(0, 100, 4))
        if (p != 40) expected.push_back(Word('P', p));
    expected.push_back("C");
    EXPECT_EQ(rig.log, expected);
}

TEST_P(Sequences, StopEndsWithoutCompleteAndKeepsTheLastFrame) {
    ControlRig rig(GetParam());
    rig.Show(Solid(8, 6, kRed));
    rig.ctl->Style = 5;
    rig.Record();
    Bitmap lastDrawn;
    // Keeps a copy of each frame the after-frame handler sees, so the screen after Stop can be
    // compared with the last one drawn.
    rig.ctl->OnAfterNewFrame = [&](TCustomTavelscreen&, Bitmap&, Bitmap& screen) {
        lastDrawn = screen;
    };
    rig.ctl->OnProgress = [&](TCustomTavelscreen& c) {
        rig.log.push_back(Word('P', c.Progress()));
        // Stop is posted to the UI queue, so a few more frames may be drawn before it lands; hence
        // the bounds of 40 to below 100.
        if (c.Progress() == 40) rig.host.PostToUi([&] { rig.ctl->Stop(); });
    };
    rig.ctl->SetPicture(&static_cast<const Bitmap&>(Solid(8, 6, kBlue)));
    rig.ctl->Start();
    if (rig.ctl->Threaded) rig.host.ProcessUntil([&] { return !rig.ctl->Busy(); });
    EXPECT_FALSE(rig.ctl->Busy());
    // A stopped transition records no completion entry.
    EXPECT_EQ(std::count(rig.log.begin(), rig.log.end(), "C"), 0);
    EXPECT_GE(rig.ctl->Progress(), 40);
    EXPECT_LT(rig.ctl->Progress(), 100);
    EXPECT_EQ(rig.ctl->Screen(), lastDrawn);
    rig.ctl->SetProgress(80); // idle: no effect
    EXPECT_EQ(rig.ctl->Screen(), lastDrawn);
}

// The next frame builds on the last one only while nothing else drew on it: a handler that paints
// over a frame has its paint drawn over whole by the next frame.
TEST_P(Sequences, AFramePaintedOverByTheAfterFrameHandlerIsDrawnOverWhole) {
    ControlRig rig(GetParam());
    rig.Show(Solid(8, 6, kRed));
    // Style 6; the handler paints the whole screen green at 40, and greenAfter catches any later
    // frame that still carried that paint.
    rig.ctl->Style = 6;
    constexpr Pixel kGreen = 0xff00ff00u;
    std::vector<int> greenAfter; // progress values whose frame still showed the paint
    rig.ctl->OnAfterNewFrame = [&](TCustomTavelscreen& c, Bitmap&, Bitmap& screen) {
        for (int y = 0; y < screen.Height(); ++y)
            for (int x = 0; x < screen.Width(); ++x)
                if (screen.At(x, y) == kGreen) greenAfter.push_back(c.Progress());
        if (c.Progress() == 40) FillRect(screen, screen.Bounds(), kGreen);
    };
    // A handler sees its own paint only on the next frame, so an empty greenAfter means the frame
    // after 40 redrew every pixel.
    rig.Run(Solid(8, 6, kBlue));
    EXPECT_TRUE(greenAfter.empty());
    EXPECT_EQ(rig.ctl->Screen(), Solid(8, 6, kBlue));
}

TEST_P(Sequences, StopFromInsideAFrameEvent) {
    ControlRig rig(GetParam());
    rig.Show(Solid(8, 6, kRed));
    rig.Record();
    rig.ctl->OnProgress = [&](TCustomTavelscreen& c) {
        rig.log.push_back(Word('P', c.Progress()));
        // Stop is called directly inside the progress event, so that event's P20 is the last entry
        // and nothing follows it.
        if (c.Progress() == 20) c.Stop();
    };
    rig.ctl->SetPicture(&static_cast<const Bitmap&>(Solid(8, 6, kBlue)));
    rig.ctl->Start();
    if (rig.ctl->Threaded) rig.host.ProcessUntil([&] { return !rig.ctl->Busy(); });
    EXPECT_FALSE(rig.ctl->Busy());
    EXPECT_EQ(rig.log.back(), "P20");
    EXPECT_EQ(std::count(rig.log.begin(), rig.log.end(), "C"), 0);
    // The control is ready for the next transition.
    rig.log.clear();
    rig.Record();
    // A second full transition after the stop must complete normally and show its picture.
    rig.Run(Solid(8, 6, kGreen));
    EXPECT_EQ(rig.log.back(), "C");
    EXPECT_EQ(rig.ctl->Screen(), Solid(8, 6, kGreen));
}

TEST_P(Sequences, TheNextTransitionAfterStopStartsFromTheSnapshotOfWhatWasShown) {
    // An 8 × 8 client with a centred 4 × 4 picture on a blue background; Paint fills the back
    // buffer that the next Start snapshots.
    ControlRig rig(GetParam(), 8, 8);
    rig.ctl->SetCenter(true);
    rig.ctl->SetColor(0x00ff0000); // blue
    rig.ShowManually(Solid(4, 4, kGreen));
    rig.Paint();
    const Bitmap next = Solid(6, 6, kRed);
    rig.ctl->SetPicture(&next);
    rig.ctl->Start(); // progress 100 → 0: the outgoing image, taken from the back buffer
    // The 6 × 6 outgoing image is the back buffer under the new picture rectangle: the picture is
    // centred at offset 1, the green square at offset 2, so green covers local (1, 1) to (4, 4)
    // inside a blue border.
    Bitmap expected(6, 6, kBlue);
    for (int y = 1; y < 5; ++y)
        for (int x = 1; x < 5; ++x) expected.At(x, y) = kGreen;
    EXPECT_EQ(rig.ctl->Screen(), expected);
    EXPECT_EQ(rig.ctl->PictureRect(), (TRect{1, 1, 7, 7}));
    rig.ctl->Stop();
}

TEST_P(Sequences, AfterClearAndARepaintTheTransitionStartsFromTheBareBackground) {
    ControlRig rig(GetParam());
    rig.ShowManually(Solid(8, 6, kRed));
    // Clear drops the shown picture and Paint redraws only the background, so the outgoing image
    // Start snapshots is a plain fill of the control's colour.
    rig.ctl->Clear();
    rig.Paint();
    const Bitmap next = Solid(8, 6, kBlue);
    rig.ctl->SetPicture(&next);
    rig.ctl->Start();
    EXPECT_EQ(rig.ctl->Screen(), Solid(8, 6, ColorToPixel(rig.ctl->Color())));
    rig.ctl->Stop();
}

// Names the two instances Threaded and Unthreaded in the test output.
INSTANTIATE_TEST_SUITE_P(Control, Sequences, ::testing::Values(false, true),
                         [](const auto& param) { return param.param ? "Threaded" : "Unthreaded"; });

TEST(Animation, ADecreasingProgressInvalidatesTheWholePicture) {
    ControlRig rig;
    rig.Show(Solid(8, 6, kRed));
    rig.ctl->Style = 5;
    rig.ctl->SetManual(true);
    const Bitmap next = Solid(8, 6, kBlue);
    rig.ctl->SetPicture(&next);
    rig.ctl->Start();
    rig.ctl->SetProgress(60);
    rig.host.ClearLog();
    // Going down from 60 to 30, the first invalidated rectangle must cover the whole 8 × 6
    // picture.
    rig.ctl->SetProgress(30);
    ASSERT_FALSE(rig.host.Invalidated.empty());
    EXPECT_EQ(rig.host.Invalidated.front(), (TRect{0, 0, 8, 6}));
    rig.host.ClearLog();
    // Rising: no more than the style's own rectangle (0, 0, 6, 6); the window shows the frame
    // at 30, so only what changed since, the columns 2 to 5.
    rig.ctl->SetProgress(80);
    EXPECT_EQ(rig.host.Invalidated, (std::vector<TRect>{{2, 0, 6, 6}}));
    rig.ctl->SetProgress(250); // counts as 100
    EXPECT_EQ(rig.ctl->Progress(), 100);
    rig.ctl->Stop();
}

// A frame drawn from the frame the window shows invalidates what changed, which covers every
// pixel that differs; while the window shows the frame buffer scaled, or an after-frame
// handler may draw anywhere, every frame invalidates what the style does (the whole picture).
TEST(Animation, AFrameDrawnFromTheShownFrameInvalidatesOnlyWhatChanged) {
    // Three cases: plain must narrow its invalidation for most frames, while stretched and an
    // after-frame handler must invalidate the whole 300 × 200 on every frame.
    constexpr int kW = 300, kH = 200;
    struct Case {
        const char* Name;
        bool Stretch, AfterHandler, Narrows;
    };
    for (const Case c : {Case{"plain", false, false, true}, Case{"stretched", true, false, false},
                         Case{"after-frame handler", false, true, false}}) {
        ControlRig rig(false, kW, kH);
        Bitmap first(kW, kH), second(kW, kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // Two different gradients, so nearly every pixel differs between the pictures and
                // any missed area would show.
                first.At(x, y) = 0xff000000u | static_cast<Pixel>(x * 7 + y);
                second.At(x, y) = 0xff800000u | static_cast<Pixel>(x + y * 5);
            }
        rig.Show(first);
        rig.ctl->Style = 93; // a criss-cross of bars: many narrow spans a frame
        rig.ctl->SetStretch(c.Stretch);
        if (c.AfterHandler) rig.ctl->OnAfterNewFrame = [](TCustomTavelscreen&, Bitmap&, Bitmap&) {};
        rig.ctl->SetManual(true);
        rig.ctl->SetPicture(&second);
        rig.ctl->Start();
        int narrowed = 0;
        for (int p = 4; p <= 100; p += 4) {
            // A copy of the frame before the step, compared pixel by pixel with the frame after
            // it.
            const Bitmap shown = rig.ctl->Screen();
            rig.host.ClearLog();
            rig.ctl->SetProgress(p);
            const std::vector<TRect>& area = rig.host.Invalidated;
            ASSERT_FALSE(area.empty()) << c.Name << " at " << p;
            const bool whole = area == std::vector<TRect>{{0, 0, kW, kH}};
            // Counts the frames whose invalidation was narrower than the whole client.
            narrowed += !whole;
            if (!c.Narrows) {
                EXPECT_TRUE(whole) << c.Name << " at " << p;
                continue;
            }
            const Bitmap& now = rig.ctl->Screen();
            for (int y = 0; y < kH; ++y) {
                for (int x = 0; x < kW; ++x) {
                    // Every pixel that changed must lie inside at least one invalidated rectangle.
                    if (shown.At(x, y) == now.At(x, y)) continue;
                    ASSERT_TRUE(std::any_of(area.begin(), area.end(),
                                            [&](const TRect& r) { return PointInRect(r, x, y); }))
                        << c.Name << " at " << p << ": " << x << "," << y;
                }
            }
        }
        if (c.Narrows) {
            // More than 20 of the 25 steps must narrow, so the plain case cannot pass by always
            // invalidating everything.
            EXPECT_GT(narrowed, 20) << c.Name;
        }
        rig.ctl->Stop();
    }
}

TEST(Animation, IdleProgressAndManualFollowReverse) {
    ControlRig rig;
    rig.Record();
    // SetProgress on an idle control is ignored, so progress stays 0.
    rig.ctl->SetProgress(50);
    EXPECT_EQ(rig.ctl->Progress(), 0);
    rig.ctl->Reverse = true;
    rig.ctl->SetManual(true); // idle: stored directly, nothing drawn
    // With Reverse on, switching manual on while idle sets progress to 100, the start of a reverse
    // run.
    EXPECT_EQ(rig.ctl->Progress(), 100);
    EXPECT_TRUE(rig.log.empty());
    EXPECT_EQ(rig.host.Paints, 0);
}

TEST(Animation, UnthreadedStepsLastLongerThanDelayAndHandleEvents) {
    ControlRig rig(false);
    rig.ctl->Style = 5;
    rig.ctl->Delay = 30;
    int handled = 0;
    rig.ctl->OnProgress = [&](TCustomTavelscreen&) { rig.host.PostToUi([&] { ++handled; }); };
    rig.host.SetTime(0xffffff00u); // the tick counter wraps during the transition
    rig.Run(Solid(8, 6, kBlue));
    // 25 steps; each of the first 24 handles events until more than 30 ms have passed.
    EXPECT_EQ(static_cast<std::uint32_t>(rig.host.TickCount() - 0xffffff00u), 24u * 31u);
    // One posted call is handled per waiting step; the call posted at the last step is not counted
    // by the time Run returns.
    EXPECT_EQ(handled, 24);
}

TEST(Animation, ThreadedStepsKeepThePaceOfDelay) {
    ControlRig rig(true);
    rig.ctl->Style = 5;
    rig.ctl->Delay = 30;
    rig.ctl->ThreadPriority = tpHigher;
    rig.Run(Solid(8, 6, kBlue));
    // The worker sleeps Delay minus the frame's time after every step but the last.
    EXPECT_EQ(rig.host.TickCount(), 24u * 30u);
    // The worker's priority reaches the host as set.
    EXPECT_EQ(rig.host.LastPriority, tpHigher);
}

TEST(Animation, BuiltInFramesRepaintAtOnce) {
    ControlRig rig(false, 100, 60);
    rig.ctl->Style = 5;
    int paintsAtProgress50 = -1;
    rig.ctl->OnProgress = [&](TCustomTavelscreen& c) {
        // At step 4, progress 52 is the 13th frame (4, 8, …, 52), so 13 paints by then means one
        // paint per frame.
        if (c.Progress() == 52) paintsAtProgress50 = rig.host.Paints;
    };
    rig.Run(Solid(100, 60, kBlue));
    EXPECT_EQ(paintsAtProgress50, 13); // one synchronous paint per frame, 4 .. 52
    EXPECT_EQ(rig.ctl->Buffer(), Solid(100, 60, kBlue));
}

TEST(Animation, CustomDrawGetsTheIncomingPictureAndTheFrameBuffer) {
    ControlRig rig(false);
    rig.Show(Solid(8, 6, kRed));
    rig.ctl->Style = 0;
    // Step 50 gives three frames, at 0, 50 and 100.
    rig.ctl->SetStep(50);
    std::vector<std::pair<Pixel, Pixel>> seen;
    rig.ctl->OnCustomDraw = [&](TCustomTavelscreen&, Bitmap& picture, Bitmap& screen) {
        // Records the first pixel of the incoming picture and of the frame buffer, then overwrites
        // the frame with green.
        seen.emplace_back(picture.At(0, 0), screen.At(0, 0));
        screen.Fill(kGreen);
    };
    rig.ctl->OnProgress = [&](TCustomTavelscreen& c) {
        if (c.Progress() == 50) {
            EXPECT_EQ(c.Screen(), Solid(8, 6, kGreen));
        }
    };
    rig.Run(Solid(8, 6, kBlue));
    ASSERT_EQ(seen.size(), 3u); // 0, 50, 100
    // At the first frame the picture is the incoming blue while the frame buffer still holds the
    // outgoing red.
    EXPECT_EQ(seen[0], std::make_pair(kBlue, kRed));
    // Although every custom frame painted green, the finished transition shows the incoming
    // picture.
    EXPECT_EQ(rig.ctl->Screen(), Solid(8, 6, kBlue));
}

} // namespace
} // namespace imagesaver::test
