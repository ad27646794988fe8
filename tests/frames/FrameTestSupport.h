#pragma once

// Small synthetic pictures and a frame harness for the frame engine's tests.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "effects/Effect.h"
#include "frames/FrameEngine.h"
#include "platform/Bitmap.h"
#include "platform/Region.h"

namespace imagesaver::test {

inline constexpr Pixel kOld = 0xff102030u;
inline constexpr Pixel kNew = 0xffc0d0e0u;

// Every pixel distinct (within 2^24 pixels): a picture whose copies can be traced back.
inline Bitmap Pattern(int w, int h, std::uint32_t salt = 0) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.At(x, y) = kOpaque |
                         ((static_cast<std::uint32_t>(y * w + x) * 2654435761u + salt) & 0xffffffu);
    return b;
}

// The set of pixels of `screen` that equal `value`, as a region (for exact pixel-set checks).
inline Region PixelsEqual(const Bitmap& screen, Pixel value) {
    RegionBuilder b;
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x)
            if (screen.At(x, y) == value) b.Add({x, y, x + 1, y + 1});
    return b.Build();
}

// The region restricted to the picture.
inline Region Inside(Region r, int w, int h) {
    r.Intersect(Region(TRect{0, 0, w, h}));
    return r;
}

inline bool SameSet(const Region& a, const Region& b) {
    Region x = a;
    x.Xor(b);
    return x.Empty();
}

// One transition's bitmaps: old and new pictures and the frame buffer (holding an unrelated
// colour, as it would hold the previous frame).
struct Transition {
    Bitmap Old, New, Screen;
    int Progress = 0;
    bool Locked = false; // held as the control holds it, around frames that hold the screen

    Transition(Bitmap oldImage, Bitmap newImage)
        : Old(std::move(oldImage)), New(std::move(newImage)),
          Screen(Old.Width(), Old.Height(), 0xff777777u) {}
    Transition(int w, int h, Pixel oldColour = kOld, Pixel newColour = kNew)
        : Transition(Bitmap(w, h, oldColour), Bitmap(w, h, newColour)) {}

    FrameState State(int style, int progress, int step = 4, bool painting = false) {
        Progress = progress;
        FrameState s;
        s.OldImage = &Old;
        s.NewImage = &New;
        s.Screen = &Screen;
        s.Style = style;
        s.EffectProc = CatalogueProc(style);
        s.Step = step;
        s.Progress = progress;
        s.Painting = painting;
        return s;
    }

    // Draws the frame as the control does: the screen held for the styles that hold it, the
    // progress jump applied; `after` runs where the control fires its after-frame event.
    FrameOutcome Draw(const FrameState& s, const FrameHandlers& h,
                      const std::function<void(const FrameOutcome&)>& after = {}) {
        struct Release {
            bool& flag;
            ~Release() { flag = false; }
        } release{Locked};
        Locked = StyleHoldsScreen(s.Style);
        const FrameOutcome outcome = DrawFrame(s, h);
        if (outcome.Finished) Progress = 100;
        if (after) after(outcome);
        return outcome;
    }

    // Draws one frame; with `observe` an OnBeforeNewFrame handler is set, which makes the
    // engine take the literal sequence instead of its one-pass composition.
    const Bitmap& Frame(int style, int progress, int step = 4, bool observe = false) {
        FrameState s = State(style, progress, step);
        FrameHandlers h;
        if (observe) h.OnBeforeNewFrame = [](Bitmap&, Bitmap&) {};
        Draw(s, h);
        return Screen;
    }
};

} // namespace imagesaver::test
