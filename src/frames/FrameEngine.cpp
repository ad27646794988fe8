#include "frames/FrameEngine.h"

#include <stdexcept>

#include "frames/BuiltInFrame.h"
#include "platform/Blit.h"

namespace imagesaver {

namespace {

void Fire(const std::function<void(Bitmap&, Bitmap&)>& handler, Bitmap& picture, Bitmap& screen) {
    if (handler) handler(picture, screen);
}

FrameOutcome CatalogueFrame(const FrameState& st, const FrameHandlers& h) {
    Bitmap& screen = *st.Screen;
    Bitmap& incoming = *st.NewImage;
    const TRect r{0, 0, incoming.Width(), incoming.Height()};
    FrameOutcome outcome;
    outcome.Composed = true;
    outcome.Invalidated.Add(r);
    const bool between = st.Progress != 0 && st.Progress != 100;
    // Nothing sees the outgoing image in the frame buffer before the effect draws: an effect
    // that knows where each pixel comes from composes the frame in one pass.
    if (between && st.ComposedEffectProc && !h.OnBeforeNewFrame) {
        st.ComposedEffectProc(screen, *st.OldImage, incoming, r, st.Step, st.Progress);
        return outcome;
    }
    DrawBitmap(screen, 0, 0, *st.OldImage);
    Fire(h.OnBeforeNewFrame, incoming, screen);
    if (st.Progress == 100)
        DrawBitmap(screen, 0, 0, incoming);
    else if (between && st.EffectProc)
        st.EffectProc(screen, incoming, r, st.Step, st.Progress);
    return outcome;
}

// Style 0: the handler draws the frame, or the incoming picture replaces the outgoing one at
// once and the progress jumps to its end.
FrameOutcome NoEffectFrame(const FrameState& st, const FrameHandlers& h) {
    Bitmap& screen = *st.Screen;
    Bitmap& incoming = *st.NewImage;
    FrameOutcome outcome;
    outcome.Composed = true;
    if (h.OnCustomDraw) {
        h.OnCustomDraw(incoming, screen);
        // No region: frames before the end keep what the handler drew.
    } else {
        outcome.Finished = true;
    }
    if (outcome.Finished || st.Progress == 100) DrawBitmap(screen, 0, 0, incoming);
    outcome.Invalidated.Add(TRect{0, 0, incoming.Width(), incoming.Height()});
    return outcome;
}

} // namespace

FrameOutcome DrawFrame(const FrameState& st, const FrameHandlers& h) {
    if (!st.OldImage || !st.NewImage || !st.Screen)
        throw std::invalid_argument("DrawFrame: missing bitmap");
    if (st.Progress < 0 || st.Progress > 100)
        throw std::invalid_argument("DrawFrame: progress outside 0..100");
    Bitmap& screen = *st.Screen;
    Bitmap& incoming = *st.NewImage;
    const Bitmap& outgoing = *st.OldImage;
    if (screen.Width() != incoming.Width() || screen.Height() != incoming.Height() ||
        outgoing.Width() != incoming.Width() || outgoing.Height() != incoming.Height())
        throw std::invalid_argument("DrawFrame: the frame buffer and the pictures differ in size");

    const StyleKind kind = StyleKindOf(st.Style);
    // Only the built-in styles keep the memory; ComposeBuiltInFrame decides for those.
    if (st.Memory && !IsBuiltInStyle(st.Style)) st.Memory->Forget();
    if (kind == StyleKind::Catalogue) return CatalogueFrame(st, h);

    // Without a before-frame handler nothing sees the redrawn outgoing image, so a built-in
    // style may compose each pixel once from the picture it ends up showing (the custom draw
    // of style 0 draws over the outgoing image and needs it in place).
    const bool fused = kind != StyleKind::Outside && !h.OnBeforeNewFrame &&
                       !(kind == StyleKind::None && h.OnCustomDraw);
    if (!fused) {
        if (st.Memory) st.Memory->Forget();
        DrawBitmap(screen, 0, 0, outgoing);
    }
    Fire(h.OnBeforeNewFrame, incoming, screen);
    if (kind == StyleKind::Outside) return {}; // no style work, no finish

    FrameOutcome outcome;
    if (kind == StyleKind::None) {
        outcome = NoEffectFrame(st, h);
    } else {
        TBuiltInFrame frame;
        frame.Screen = &screen;
        frame.NewImage = &incoming;
        frame.Outgoing = fused ? &outgoing : nullptr;
        frame.Style = st.Style;
        frame.Step = st.Step;
        frame.Progress = st.Progress;
        frame.Memory = st.Memory;
        frame.Pool = st.Pool;
        outcome.Composed = true;
        outcome.Invalidated = ComposeBuiltInFrame(frame);
    }
    outcome.RepaintNow = !st.Painting;
    return outcome;
}

} // namespace imagesaver
