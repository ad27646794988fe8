// The frame sequences of both paths as the handlers see them: order of events and
// invalidations, what the frame buffer holds at each event, the dispatch by style value, and
// style 0 with and without a custom-draw handler.

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "FrameTestSupport.h"
#include "platform/Blit.h"

namespace imagesaver::test {
namespace {

std::string Str(const char* what, const TRect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "%s(%d,%d,%d,%d)", what, r.Left, r.Top, r.Right, r.Bottom);
    return text;
}

// Records every call the engine makes and what the frame buffer held at the events.
struct Recorder {
    std::vector<std::string> Log;
    std::vector<Bitmap> SeenBefore, SeenAfter;
    bool* Locked = nullptr;

    FrameHandlers Handlers(bool customDraw = false) {
        FrameHandlers h;
        h.OnBeforeNewFrame = [this](Bitmap&, Bitmap& screen) {
            Log.push_back(Locked && *Locked ? "before[locked]" : "before");
            SeenBefore.push_back(screen);
        };
        if (customDraw)
            h.OnCustomDraw = [this](Bitmap&, Bitmap& screen) {
                Log.push_back("custom");
                FillRect(screen, {0, 0, 2, 2}, 0xff00ff00u);
            };
        return h;
    }

    // Applies the outcome as the control does, in its order: the invalidations, the
    // after-frame event, the repaint.
    std::function<void(const FrameOutcome&)> Apply(const Bitmap& screen) {
        return [this, &screen](const FrameOutcome& o) {
            for (const TRect& r : o.Invalidated.View()) Log.push_back(Str("invalidate", r));
            if (o.Composed) {
                Log.push_back(Locked && *Locked ? "after[locked]" : "after");
                SeenAfter.push_back(screen);
            }
            if (o.RepaintNow) Log.push_back("update");
        };
    }
};

using Log = std::vector<std::string>;

struct SequenceCase {
    const char* Name;
    int Style;
    int Progress;
    bool Painting;
    Log Expected;
};

// 64 × 48 picture: at progress 50 X = 32, Y = 24, x2 = 16.
// clang-format off
const SequenceCase kSequences[] = {
    {"rectangle, two copies", 12, 50, false,
     {"before", "invalidate(0,0,17,48)", "invalidate(47,0,64,48)", "after", "update"}},
    {"earlier copies at progress 0", 12, 0, false,
     {"before", "invalidate(0,0,1,48)", "invalidate(63,0,64,48)", "after", "update"}},
    {"earlier copies at progress 100", 55, 100, false,
     {"before", "invalidate(0,0,33,25)", "invalidate(0,23,33,48)", "invalidate(31,23,64,48)",
      "invalidate(31,0,64,25)", "after", "update"}},
    {"roll copy", 14, 50, false,
     {"before", "invalidate(32,0,38,48)", "invalidate(0,0,32,48)", "after", "update"}},
    {"one copy", 1, 50, false, {"before", "invalidate(32,0,64,48)", "after", "update"}},
    {"region", 60, 50, false, {"before", "invalidate(0,0,64,48)", "after", "update"}},
    {"fade", 118, 50, false, {"before", "invalidate(0,0,64,48)", "after", "update"}},
    {"pivot", 121, 50, false, {"before", "invalidate(0,0,64,48)", "after", "update"}},
    {"drawn from within a paint", 60, 50, true, {"before", "invalidate(0,0,64,48)", "after"}},
    {"catalogue: locked, no update", 128, 50, false,
     {"before[locked]", "invalidate(0,0,64,48)", "after[locked]"}},
    {"catalogue at 0", 140, 0, false, {"before[locked]", "invalidate(0,0,64,48)", "after[locked]"}},
    {"outside the style range", 151, 50, false, {"before"}},
    {"largest byte", 255, 100, false, {"before"}},
};
// clang-format on

TEST(FrameSequence, EventsAndInvalidationsInOrder) {
    for (const SequenceCase& c : kSequences) {
        SCOPED_TRACE(c.Name);
        Transition t(Pattern(64, 48, 1), Pattern(64, 48, 2));
        Recorder rec;
        rec.Locked = &t.Locked;
        FrameState s = t.State(c.Style, c.Progress, 4, c.Painting);
        t.Draw(s, rec.Handlers(), rec.Apply(t.Screen));
        EXPECT_EQ(rec.Log, c.Expected);
        EXPECT_FALSE(t.Locked);
        // The before-frame handler always sees the complete outgoing image.
        ASSERT_EQ(rec.SeenBefore.size(), 1u);
        EXPECT_TRUE(rec.SeenBefore[0] == t.Old);
        // The after-frame handler sees the finished frame.
        if (!rec.SeenAfter.empty()) {
            EXPECT_TRUE(rec.SeenAfter[0] == t.Screen);
        }
    }
}

TEST(FrameSequence, StylesAboveTheRangeShowTheOutgoingImage) {
    for (int style : {151, 200, 255}) {
        Transition t(Pattern(9, 7, 1), Pattern(9, 7, 2));
        EXPECT_TRUE(t.Frame(style, 50) == t.Old) << style;
        EXPECT_EQ(t.Progress, 50);
    }
}

TEST(FrameStyleZero, WithoutHandlerReplacesAtOnceAndEndsTheTransition) {
    for (bool observe : {false, true}) {
        Transition t(Pattern(9, 7, 1), Pattern(9, 7, 2));
        EXPECT_TRUE(t.Frame(0, 4, 4, observe) == t.New);
        EXPECT_EQ(t.Progress, 100);
    }
}

TEST(FrameStyleZero, CustomDrawFramesKeepWhatTheHandlerDrew) {
    Transition t(9, 7);
    Recorder rec;
    FrameState s = t.State(0, 40);
    t.Draw(s, rec.Handlers(true), rec.Apply(t.Screen));
    EXPECT_EQ(rec.Log, (Log{"before", "custom", "invalidate(0,0,9,7)", "after", "update"}));
    EXPECT_EQ(t.Progress, 40);
    EXPECT_TRUE(SameSet(PixelsEqual(t.Screen, 0xff00ff00u), Region(TRect{0, 0, 2, 2})));
    EXPECT_TRUE(SameSet(PixelsEqual(t.Screen, kOld), [] {
        Region r(TRect{0, 0, 9, 7});
        r.Subtract(Region(TRect{0, 0, 2, 2}));
        return r;
    }()));

    // The handler draws over the outgoing image; at the end the incoming picture wins.
    FrameState end = t.State(0, 100);
    t.Draw(end, rec.Handlers(true), rec.Apply(t.Screen));
    EXPECT_TRUE(t.Screen == t.New);
}

TEST(FrameEngine, RejectsMissingOrMismatchedBitmaps) {
    Transition t(8, 8);
    FrameState s = t.State(1, 50);
    s.NewImage = nullptr;
    EXPECT_THROW(DrawFrame(s, {}), std::invalid_argument);
    s = t.State(1, 50);
    s.Progress = 101;
    EXPECT_THROW(DrawFrame(s, {}), std::invalid_argument);
    s.Progress = -1;
    EXPECT_THROW(DrawFrame(s, {}), std::invalid_argument);
    Bitmap smaller(8, 7);
    s = t.State(60, 50);
    s.Screen = &smaller;
    EXPECT_THROW(DrawFrame(s, {}), std::invalid_argument);
    s = t.State(128, 50);
    s.OldImage = &smaller;
    EXPECT_THROW(DrawFrame(s, {}), std::invalid_argument);
}

TEST(FrameEngine, CatalogueIsNotCalledAtTheEnds) {
    // At 0 the frame is the outgoing image and at 100 the incoming one, for every catalogue
    // style; in between a catalogue effect changes something.
    for (int style = 128; style <= 150; ++style) {
        Transition t(Pattern(40, 30, 1), Pattern(40, 30, 2));
        EXPECT_TRUE(t.Frame(style, 0) == t.Old) << style;
        EXPECT_TRUE(t.Frame(style, 100) == t.New) << style;
        EXPECT_FALSE(t.Frame(style, 50) == t.Old) << style;
    }
}

// What the engine handed to the procedure it was given, call by call.
struct ProcCall {
    TRect R;
    int Step, Progress;
    bool DestHeldOutgoing;
};
std::vector<ProcCall> gProcCalls;
const Bitmap* gOutgoing = nullptr;

void RecordingProc(Bitmap& dest, const Bitmap& src, const TRect& r, int step, int progress) {
    gProcCalls.push_back({r, step, progress, gOutgoing && dest == *gOutgoing});
    DrawBitmap(dest, 0, 0, src);
}

TEST(FrameEngine, CallsTheHandedProcedureForCatalogueStylesOnly) {
    struct Case {
        int Style, Progress, Step;
        bool Called;
    };
    const Case cases[] = {
        {128, 50, 4, true},   {150, 1, 100, true}, {139, 99, 7, true}, {128, 0, 4, false},
        {150, 100, 4, false}, {127, 50, 4, false}, {1, 50, 4, false},  {0, 50, 4, false},
        {151, 50, 4, false},  {255, 50, 4, false},
    };
    for (const Case& c : cases) {
        Transition t(Pattern(40, 30, 1), Pattern(40, 30, 2));
        gProcCalls.clear();
        gOutgoing = &t.Old;
        FrameState s = t.State(c.Style, c.Progress, c.Step);
        s.EffectProc = RecordingProc;
        DrawFrame(s, FrameHandlers{});
        gOutgoing = nullptr;
        if (!c.Called) {
            EXPECT_TRUE(gProcCalls.empty()) << c.Style << " at " << c.Progress;
            continue;
        }
        ASSERT_EQ(gProcCalls.size(), 1u) << c.Style;
        const ProcCall& call = gProcCalls[0];
        EXPECT_TRUE(call.R == (TRect{0, 0, 40, 30})) << c.Style;
        EXPECT_EQ(call.Step, c.Step) << c.Style;
        EXPECT_EQ(call.Progress, c.Progress) << c.Style;
        EXPECT_TRUE(call.DestHeldOutgoing) << c.Style;
        EXPECT_TRUE(t.Screen == t.New) << c.Style; // what the procedure drew is the frame
    }
}

int gComposedCalls = 0;

void RecordingComposedProc(BitmapView dest, const Bitmap&, const Bitmap& src, const TRect&, int,
                           int) {
    ++gComposedCalls;
    DrawBitmap(dest, 0, 0, src);
}

// The one-pass form replaces the outgoing image and the procedure between the ends, and only
// where no before-frame handler must see the outgoing image in the frame buffer first.
TEST(FrameEngine, TheOnePassFormRunsOnlyWhereNothingSeesTheOutgoingImageFirst) {
    struct Case {
        int Progress;
        bool Handler, Composed;
    };
    const Case cases[] = {{50, false, true}, {1, false, true},    {99, false, true},
                          {0, false, false}, {100, false, false}, {50, true, false}};
    for (const Case& c : cases) {
        Transition t(Pattern(40, 30, 1), Pattern(40, 30, 2));
        gProcCalls.clear();
        gComposedCalls = 0;
        FrameState s = t.State(129, c.Progress);
        s.EffectProc = RecordingProc;
        s.ComposedEffectProc = RecordingComposedProc;
        bool sawOutgoing = false;
        FrameHandlers h;
        if (c.Handler)
            h.OnBeforeNewFrame = [&](Bitmap&, Bitmap& screen) { sawOutgoing = screen == t.Old; };
        DrawFrame(s, h);
        EXPECT_EQ(gComposedCalls, c.Composed ? 1 : 0) << c.Progress;
        const bool between = c.Progress != 0 && c.Progress != 100;
        EXPECT_EQ(gProcCalls.size(), between && !c.Composed ? 1u : 0u) << c.Progress;
        EXPECT_EQ(sawOutgoing, c.Handler);
    }
}

TEST(FrameEngine, CatalogueStyleWithoutProcedureShowsTheOutgoingImage) {
    Transition t(Pattern(40, 30, 1), Pattern(40, 30, 2));
    FrameState s = t.State(128, 50);
    s.EffectProc = nullptr;
    EXPECT_NO_THROW(DrawFrame(s, FrameHandlers{}));
    EXPECT_TRUE(t.Screen == t.Old);
}

} // namespace
} // namespace imagesaver::test
