#include "frames/FrameEngine.h"

#include <stdexcept>

#include "frames/BuiltInFrame.h"
#include "platform/Blit.h"

namespace imagesaver {

namespace {

// The catalogue path's canvas locks, released on every way out.
class ScreenLock {
public:
    explicit ScreenLock(bool* flag) : flag_(flag) {
        if (flag_) *flag_ = true;
    }
    ~ScreenLock() {
        if (flag_) *flag_ = false;
    }
    ScreenLock(const ScreenLock&) = delete;
    ScreenLock& operator=(const ScreenLock&) = delete;

private:
    bool* flag_;
};

void Fire(const std::function<void(Bitmap&, Bitmap&)>& handler, Bitmap& picture, Bitmap& screen) {
    if (handler) handler(picture, screen);
}

void Invalidate(const FrameHandlers& h, const TRect& r) {
    if (h.InvalidatePictureRect) h.InvalidatePictureRect(r);
}

void CataloguePath(FrameState& st, const FrameHandlers& h) {
    Bitmap& screen = *st.Screen;
    Bitmap& incoming = *st.NewImage;
    ScreenLock lock(st.ScreenLocked);
    DrawBitmap(screen, 0, 0, *st.OldImage);
    Fire(h.OnBeforeNewFrame, incoming, screen);
    const TRect r{0, 0, incoming.Width(), incoming.Height()};
    const int progress = *st.Progress;
    if (progress == 100) {
        DrawBitmap(screen, 0, 0, incoming);
    } else if (progress != 0) {
        if (st.EffectProc) st.EffectProc(screen, incoming, r, st.Step, progress & 0x7f);
    }
    Invalidate(h, r);
    Fire(h.OnAfterNewFrame, incoming, screen);
}

// Style 0: the handler draws the frame, or the incoming picture replaces the outgoing one at
// once and the progress jumps to its end.
void NoEffect(FrameState& st, const FrameHandlers& h, bool fused) {
    Bitmap& screen = *st.Screen;
    Bitmap& incoming = *st.NewImage;
    if (h.OnCustomDraw) {
        h.OnCustomDraw(incoming, screen);
        // No region: frames before the end keep what the handler drew.
    } else {
        if (!fused) DrawBitmap(screen, 0, 0, incoming);
        *st.Progress = 100;
    }
    if (*st.Progress == 100) DrawBitmap(screen, 0, 0, incoming);
}

} // namespace

void DrawFrame(FrameState& st, const FrameHandlers& h) {
    if (!st.OldImage || !st.NewImage || !st.Screen || !st.Progress)
        throw std::invalid_argument("DrawFrame: missing bitmap or progress");
    Bitmap& screen = *st.Screen;
    Bitmap& incoming = *st.NewImage;
    const Bitmap& outgoing = *st.OldImage;
    if (screen.Width() != incoming.Width() || screen.Height() != incoming.Height() ||
        outgoing.Width() != incoming.Width() || outgoing.Height() != incoming.Height())
        throw std::invalid_argument("DrawFrame: the frame buffer and the pictures differ in size");

    const int style = st.Style;
    if (style >= 128 && style <= 150) {
        CataloguePath(st, h);
        return;
    }

    // Without a before-frame handler nothing sees the redrawn outgoing image, so a built-in
    // style may compose each pixel once from the picture it ends up showing (the custom draw
    // of style 0 draws over the outgoing image and needs it in place).
    const bool fused = style <= 127 && !h.OnBeforeNewFrame && !(style == 0 && h.OnCustomDraw);
    if (!fused) DrawBitmap(screen, 0, 0, outgoing);
    Fire(h.OnBeforeNewFrame, incoming, screen);
    if (style > 150 || style < 0) return; // outside TShowStyle: no style work, no finish

    TRect d{0, 0, incoming.Width(), incoming.Height()};
    if (style == 0) {
        NoEffect(st, h, fused);
    } else {
        TBuiltInFrame frame;
        frame.Screen = &screen;
        frame.NewImage = &incoming;
        frame.Outgoing = fused ? &outgoing : nullptr;
        frame.Style = style;
        frame.Step = st.Step;
        frame.Progress = *st.Progress;
        frame.Invalidate = &h.InvalidatePictureRect;
        d = ComposeBuiltInFrame(frame);
    }
    Invalidate(h, d);
    Fire(h.OnAfterNewFrame, incoming, screen);
    if (!st.Painting && h.UpdateNow) h.UpdateNow();
}

} // namespace imagesaver
