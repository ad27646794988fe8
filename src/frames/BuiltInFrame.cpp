#include "frames/BuiltInFrame.h"

#include <stdexcept>

#include "frames/Fade.h"
#include "frames/FrameCompose.h"
#include "frames/Pivot.h"
#include "frames/ProgressExtents.h"
#include "frames/RectangleStyles.h"
#include "frames/RegionStyles.h"
#include "frames/StretchFlip.h"
#include "frames/StyleKind.h"
#include "platform/Blit.h"

namespace imagesaver {

namespace {

bool Contains(const TRect& outer, const TRect& inner) {
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
           inner.Bottom <= outer.Bottom;
}

TInvalidRects RectangleFrame(const TBuiltInFrame& f, const TProgressExtents& m) {
    Bitmap& screen = *f.Screen;
    const Bitmap& incoming = *f.NewImage;
    const TRectangleCopies copies = RectangleStyleCopies(f.Style, m);
    TInvalidRects invalid;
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
        invalid.Add(c.D);
    }
    if (f.Progress == 100)
        DrawBitmap(screen, 0, 0, incoming);
    else if (f.Progress > 0)
        StretchRect(screen, last.D, incoming, last.S);
    invalid.Add(last.D);
    return invalid;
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
    // 119 turns about the top left corner, 120 the bottom left, 121 the top right, 122 the
    // bottom right.
    const bool right = f.Style == 121 || f.Style == 122;
    const bool bottom = f.Style == 120 || f.Style == 122;
    RotateImage(screen, f.Outgoing, *f.NewImage, right ? m.W : -1, bottom ? m.H : -1,
                PivotAngle(f.Progress));
}

} // namespace

TInvalidRects ComposeBuiltInFrame(const TBuiltInFrame& f) {
    if (!f.Screen || !f.NewImage) throw std::invalid_argument("ComposeBuiltInFrame: no bitmap");
    if (f.Screen->Width() != f.NewImage->Width() || f.Screen->Height() != f.NewImage->Height() ||
        (f.Outgoing &&
         (f.Outgoing->Width() != f.Screen->Width() || f.Outgoing->Height() != f.Screen->Height())))
        throw std::invalid_argument("ComposeBuiltInFrame: bitmaps of different sizes");
    const TProgressExtents m = ProgressExtents(f.NewImage->Bounds(), f.Step, f.Progress);
    switch (StyleKindOf(f.Style)) {
    case StyleKind::Rectangle: return RectangleFrame(f, m);
    case StyleKind::Region: RegionFrame(f, m); break;
    case StyleKind::Fade: FadeFrame(f); break;
    case StyleKind::Pivot: PivotFrame(f, m); break;
    case StyleKind::None:
    case StyleKind::Catalogue:
    case StyleKind::Outside:
        throw std::invalid_argument("ComposeBuiltInFrame: not a built-in style");
    }
    TInvalidRects invalid;
    invalid.Add(TRect{0, 0, m.W, m.H});
    return invalid;
}

} // namespace imagesaver
