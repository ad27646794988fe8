#include "frames/BuiltInFrame.h"

#include <stdexcept>

#include "frames/Fade.h"
#include "frames/FrameCompose.h"
#include "frames/Pivot.h"
#include "frames/RectangleStyles.h"
#include "frames/RegionStyles.h"
#include "frames/StretchFlip.h"
#include "frames/ProgressExtents.h"
#include "platform/Blit.h"

namespace imagesaver {

namespace {

bool Contains(const TRect& outer, const TRect& inner) {
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
           inner.Bottom <= outer.Bottom;
}

void RectangleFrame(const TBuiltInFrame& f, const TProgressExtents& m) {
    Bitmap& screen = *f.Screen;
    const Bitmap& incoming = *f.NewImage;
    const TRectangleCopies copies = RectangleStyleCopies(f.Style, m);
    const TStyleCopy& last = copies.Last();
    // At 100 the finish covers everything, so only the invalidations of the earlier copies
    // remain to be made.
    const bool covered = f.Outgoing && f.Progress == 100;
    if (f.Outgoing && !covered) {
        // The last copy writes every pixel of its clipped destination when its source lies
        // inside the picture; the outgoing image is needed only around it.
        const bool fills = f.Progress > 0 && !IsRectEmpty(last.D) && !IsRectEmpty(last.S) &&
                           Contains(incoming.Bounds(), last.S);
        if (fills)
            CopyAround(screen, *f.Outgoing, last.D);
        else
            DrawBitmap(screen, 0, 0, *f.Outgoing);
    }
    for (int i = 0; i + 1 < copies.Count; ++i) {
        const TStyleCopy& c = copies.Copies[static_cast<std::size_t>(i)];
        if (!covered) {
            if (c.MirrorX || c.MirrorY)
                StretchFlip(screen, c.D, incoming, c.S, c.MirrorX, c.MirrorY);
            else
                StretchRect(screen, c.D, incoming, c.S);
        }
        if (f.Invalidate && *f.Invalidate) (*f.Invalidate)(c.D);
    }
    if (f.Progress == 100)
        DrawBitmap(screen, 0, 0, incoming);
    else if (f.Progress > 0)
        StretchRect(screen, last.D, incoming, last.S);
}

void RegionFrame(const TBuiltInFrame& f, const TProgressExtents& m) {
    Bitmap& screen = *f.Screen;
    // Built at every progress: the random styles' draws are part of the sequence.
    const Region region = StyleRegion(f.Style, m, f.Progress);
    if (f.Progress == 100)
        DrawBitmap(screen, 0, 0, *f.NewImage);
    else if (f.Progress == 0) {
        if (f.Outgoing) DrawBitmap(screen, 0, 0, *f.Outgoing);
    } else
        ComposeThroughRegion(screen, f.Outgoing, *f.NewImage, region);
}

void FadeFrame(const TBuiltInFrame& f) {
    Bitmap& screen = *f.Screen;
    if (f.Progress == 100)
        DrawBitmap(screen, 0, 0, *f.NewImage);
    else
        BlendImages(screen, f.Outgoing ? *f.Outgoing : screen, *f.NewImage, f.Progress);
}

void PivotFrame(const TBuiltInFrame& f, const TProgressExtents& m) {
    Bitmap& screen = *f.Screen;
    if (f.Progress == 100) {
        DrawBitmap(screen, 0, 0, *f.NewImage);
        return;
    }
    const bool right = f.Style == 121 || f.Style == 122;
    const bool bottom = f.Style == 120 || f.Style == 122;
    RotateImage(screen, f.Outgoing, *f.NewImage, right ? m.W : -1, bottom ? m.H : -1,
                PivotAngle(f.Progress));
}

} // namespace

TRect ComposeBuiltInFrame(const TBuiltInFrame& f) {
    if (!f.Screen || !f.NewImage) throw std::invalid_argument("ComposeBuiltInFrame: no bitmap");
    if (f.Screen->Width() != f.NewImage->Width() || f.Screen->Height() != f.NewImage->Height() ||
        (f.Outgoing && (f.Outgoing->Width() != f.Screen->Width() ||
                        f.Outgoing->Height() != f.Screen->Height())))
        throw std::invalid_argument("ComposeBuiltInFrame: bitmaps of different sizes");
    const TProgressExtents m = ProgressExtents(f.NewImage->Bounds(), f.Step, f.Progress);
    const TRect full{0, 0, m.W, m.H};
    if (IsRectangleStyle(f.Style)) {
        RectangleFrame(f, m);
        return RectangleStyleCopies(f.Style, m).Last().D;
    }
    if (IsRegionStyle(f.Style))
        RegionFrame(f, m);
    else if (f.Style == 118)
        FadeFrame(f);
    else if (f.Style >= 119 && f.Style <= 122)
        PivotFrame(f, m);
    else
        throw std::invalid_argument("ComposeBuiltInFrame: not a built-in style");
    return full;
}

} // namespace imagesaver
