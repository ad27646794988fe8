// Frames drawn from the previous frame (FrameMemory), in parallel bands, against frames drawn
// from scratch on one thread: every style, every step of whole transitions forwards and
// backwards, identical bytes and an identical generator state after every frame, and every
// pixel that differs from the previous frame inside the area the frame says it changed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "FrameTestSupport.h"
#include "platform/Random.h"

namespace imagesaver::test {
namespace {

struct Size {
    int W, H;
};

// The progress values a control steps through, as it steps them.
std::vector<int> Progresses(int step, bool reverse) {
    std::vector<int> out;
    int p = reverse ? 100 : 0;
    out.push_back(p);
    while (reverse ? p > 0 : p < 100) {
        p = reverse ? std::max(p - step, 0) : std::min(p + step, 100);
        out.push_back(p);
    }
    return out;
}

struct FrameRun {
    std::vector<Bitmap> Frames;
    std::vector<std::uint32_t> Seeds;                       // the generator after each frame
    std::vector<std::optional<std::vector<TRect>>> Changed; // each frame's
    int Remembered = 0; // frames after which the memory described the buffer
};

// A whole transition; with `memory` the frame buffer carries over from frame to frame as in the
// control and the rows are composed in parallel bands, without it every frame starts from a
// buffer of junk on one thread.
FrameRun WholeTransition(int style, int step, bool reverse, Size size, bool memory) {
    Transition t(Pattern(size.W, size.H, 1), Pattern(size.W, size.H, 99));
    FrameMemory kept;
    BandPool pool(3);
    FrameRun run;
    SetRandSeed(12345);
    for (int p : Progresses(step, reverse)) {
        FrameState s = t.State(style, p, step);
        if (memory) {
            s.Memory = &kept;
            s.Pool = &pool;
        } else {
            t.Screen.Reset(size.W, size.H, 0xff5a5a5au);
        }
        run.Changed.push_back(t.Draw(s, {}).Invalidated.Changed);
        run.Frames.push_back(t.Screen);
        run.Seeds.push_back(RandSeed());
        run.Remembered += kept.Valid;
        if (t.Progress == 100 && !reverse) break; // the transition ended early (style 0)
    }
    return run;
}

bool SameBytes(const Bitmap& a, const Bitmap& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::memcmp(a.Data(), b.Data(),
                       static_cast<std::size_t>(a.Width()) * a.Height() * sizeof(Pixel)) == 0;
}

// The area a window repaints: every pixel that differs between the frames lies inside it, and
// it lies inside the picture.
void ExpectChangeInside(const Bitmap& before, const Bitmap& after, const std::vector<TRect>& area,
                        const std::string& what) {
    for (const TRect& r : area)
        ASSERT_TRUE(!IsRectEmpty(r) && r.Left >= 0 && r.Top >= 0 && r.Right <= after.Width() &&
                    r.Bottom <= after.Height())
            << what;
    for (int y = 0; y < after.Height(); ++y)
        for (int x = 0; x < after.Width(); ++x)
            if (before.At(x, y) != after.At(x, y)) {
                ASSERT_TRUE(std::any_of(area.begin(), area.end(),
                                        [&](const TRect& r) { return PointInRect(r, x, y); }))
                    << what << ": " << x << "," << y << " changed outside the area";
            }
}

class FrameMemoryTest : public ::testing::TestWithParam<std::tuple<int, Size>> {};

TEST_P(FrameMemoryTest, EveryStyleComposesTheSameBytesFromThePreviousFrame) {
    const auto [step, size] = GetParam();
    for (bool reverse : {false, true}) {
        for (int style = 0; style <= kEffectCount; ++style) {
            const FrameRun whole = WholeTransition(style, step, reverse, size, false);
            const FrameRun kept = WholeTransition(style, step, reverse, size, true);
            ASSERT_EQ(whole.Frames.size(), kept.Frames.size()) << "style " << style;
            for (std::size_t i = 0; i < whole.Frames.size(); ++i) {
                ASSERT_TRUE(SameBytes(whole.Frames[i], kept.Frames[i]))
                    << "style " << style << " frame " << i << (reverse ? " reversed" : "");
                ASSERT_EQ(whole.Seeds[i], kept.Seeds[i]) << "style " << style << " frame " << i;
                ASSERT_FALSE(whole.Changed[i]) << "style " << style << ": no previous frame";
                if (kept.Changed[i]) {
                    ASSERT_GT(i, 0u) << "style " << style;
                    ExpectChangeInside(kept.Frames[i - 1], kept.Frames[i], *kept.Changed[i],
                                       "style " + std::to_string(style) + " frame " +
                                           std::to_string(i));
                }
            }
            // The reveals and the region styles do build on the previous frame.
            const StyleKind kind = StyleKindOf(style);
            if (kind == StyleKind::Region || style == 6) {
                EXPECT_GT(kept.Remembered, 0) << "style " << style;
            }
            if (kind == StyleKind::Fade || kind == StyleKind::Pivot ||
                kind == StyleKind::Catalogue) {
                EXPECT_EQ(kept.Remembered, 0) << "style " << style;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(StepsAndSizes, FrameMemoryTest,
                         ::testing::Combine(::testing::Values(1, 4, 7),
                                            ::testing::Values(Size{37, 23}, Size{30, 48})),
                         [](const auto& param) {
                             const Size s = std::get<1>(param.param);
                             return "step" + std::to_string(std::get<0>(param.param)) + "_" +
                                    std::to_string(s.W) + "x" + std::to_string(s.H);
                         });

// Whatever else touches the frame buffer, a forgotten memory draws the whole frame again.
TEST(FrameMemory, ForgottenMemoryRedrawsTheWholeFrame) {
    Transition t(Pattern(40, 30, 1), Pattern(40, 30, 99));
    FrameMemory kept;
    FrameState s = t.State(6, 40);
    s.Memory = &kept;
    t.Draw(s, {});
    ASSERT_TRUE(kept.Valid);
    const Bitmap expected = t.Screen;
    t.Screen.Reset(40, 30, 0xff000000u);
    kept.Forget();
    t.Draw(s, {});
    EXPECT_TRUE(SameBytes(t.Screen, expected));
}

// A before-frame handler sees the redrawn outgoing image, so no frame builds on the last one.
TEST(FrameMemory, BeforeFrameHandlerKeepsNoMemory) {
    Transition t(Pattern(40, 30, 1), Pattern(40, 30, 99));
    FrameMemory kept;
    FrameHandlers h;
    h.OnBeforeNewFrame = [](Bitmap&, Bitmap&) {};
    for (int style : {6, 70}) {
        FrameState s = t.State(style, 40);
        s.Memory = &kept;
        t.Draw(s, h);
        EXPECT_FALSE(kept.Valid) << "style " << style;
    }
}

} // namespace
} // namespace imagesaver::test
