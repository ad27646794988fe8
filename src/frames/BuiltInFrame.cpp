#include "frames/BuiltInFrame.h"

#include <stdexcept>
#include <utility>

#include "frames/Fade.h"
#include "frames/FrameCompose.h"
#include "frames/Pivot.h"
#include "frames/ProgressExtents.h"
#include "frames/RectangleStyles.h"
#include "frames/RegionStyles.h"
#include "frames/StretchFlip.h"
#include "frames/StyleKind.h"
#include "platform/Blit.h"
#include "platform/ChangeArea.h"

namespace imagesaver {

namespace {

bool Contains(const TRect& outer, const TRect& inner) {
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
           inner.Bottom <= outer.Bottom;
}

void RegionFrameWhole(const TBuiltInFrame& f, const Region& region) {
    Bitmap& screen = *f.Screen;
    if (f.Progress == 100)
        DrawBitmap(screen, 0, 0, *f.NewImage);
    else if (f.Progress == 0) {
        if (f.Outgoing) DrawBitmap(screen, 0, 0, *f.Outgoing);
    } else
        ComposeThroughRegion(screen, f.Outgoing, *f.NewImage, region, f.Pool);
}

// The set of pixels that show the incoming picture when every copy the frame draws is unscaled
// and in place; false when a copy moves, stretches or mirrors the picture.
bool InPlaceShown(const TRectangleCopies& copies, const TBuiltInFrame& f, Region& shown) {
    const TRect bounds = f.NewImage->Bounds();
    if (f.Progress == 100) {
        shown = Region(bounds);
        return true;
    }
    const int drawn = f.Progress > 0 ? copies.Count : copies.Count - 1;
    shown = Region();
    for (int i = 0; i < drawn; ++i) {
        const TStyleCopy& c = copies.Copies[static_cast<std::size_t>(i)];
        // An inverted rectangle mirrors the copy even when source and destination are equal.
        if (c.MirrorX || c.MirrorY || c.D != c.S || c.D.Left > c.D.Right || c.D.Top > c.D.Bottom)
            return false;
        shown.Union(Region(IntersectRect(c.D, bounds)));
    }
    return true;
}

// Turns the frame the memory describes into the frame described by shown, writing only the
// pixels whose source differs; false when the memory does not describe the frame buffer's
// present content for these pictures. invalid.Changed receives the area drawn.
bool UpdateFromMemory(const FrameMemory& memory, const TBuiltInFrame& f, const Region& shown,
                      TInvalidRects& invalid) {
    if (!memory.Valid || memory.Screen != f.Screen || memory.OldImage != f.Outgoing ||
        memory.NewImage != f.NewImage)
        return false;
    ChangeArea changed;
    DrawRegionChange(*f.Screen, *f.NewImage, *f.Outgoing, memory.Shown, shown, &changed);
    invalid.Changed = changed.Take();
    return true;
}

void Remember(FrameMemory& memory, const TBuiltInFrame& f, Region&& shown) {
    memory.Screen = f.Screen;
    memory.OldImage = f.Outgoing;
    memory.NewImage = f.NewImage;
    memory.Shown = std::move(shown);
    memory.Valid = true;
}

// The memory of a frame that can build on the previous one: only with a composed (fused)
// frame, whose every pixel the engine decides.
FrameMemory* MemoryOf(const TBuiltInFrame& f) {
    return f.Outgoing ? f.Memory : nullptr;
}

void DrawRectangleCopies(const TBuiltInFrame& f, const TRectangleCopies& copies) {
    Bitmap& screen = *f.Screen;
    const Bitmap& incoming = *f.NewImage;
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
    if (!covered) {
        for (int i = 0; i + 1 < copies.Count; ++i) {
            const TStyleCopy& c = copies.Copies[static_cast<std::size_t>(i)];
            if (c.MirrorX || c.MirrorY)
                StretchFlip(screen, c.D, incoming, c.S, c.MirrorX, c.MirrorY);
            else
                StretchRect(screen, c.D, incoming, c.S);
        }
    }
    if (f.Progress == 100)
        DrawBitmap(screen, 0, 0, incoming);
    else if (f.Progress > 0)
        StretchRect(screen, last.D, incoming, last.S);
}

TInvalidRects RectangleFrame(const TBuiltInFrame& f, const TProgressExtents& m) {
    const TRectangleCopies copies = RectangleStyleCopies(f.Style, m);
    FrameMemory* memory = MemoryOf(f);
    Region shown;
    TInvalidRects invalid;
    const bool described = memory && InPlaceShown(copies, f, shown);
    if (!described || !UpdateFromMemory(*memory, f, shown, invalid)) {
        if (memory) memory->Forget(); // while the frame buffer is half drawn
        DrawRectangleCopies(f, copies);
    }
    if (described)
        Remember(*memory, f, std::move(shown));
    else if (f.Memory)
        f.Memory->Forget();
    for (int i = 0; i < copies.Count; ++i)
        invalid.Add(copies.Copies[static_cast<std::size_t>(i)].D);
    return invalid;
}

void RegionFrame(const TBuiltInFrame& f, const TProgressExtents& m, TInvalidRects& invalid) {
    // Built at every progress: the random styles' draws are part of the sequence.
    Region region = StyleRegion(f.Style, m, f.Progress);
    FrameMemory* memory = MemoryOf(f);
    if (memory) {
        // At 0 and 100 the region was built for its draws only.
        Region shown;
        if (f.Progress == 100) {
            shown = Region(f.NewImage->Bounds());
        } else if (f.Progress > 0) {
            // Kept as built: the change between two frames is drawn clipped to the picture, and
            // clipping the region itself would copy it whole every frame.
            shown = std::move(region);
        }
        if (UpdateFromMemory(*memory, f, shown, invalid)) {
            Remember(*memory, f, std::move(shown));
            return;
        }
        memory->Forget();
        RegionFrameWhole(f, shown);
        Remember(*memory, f, std::move(shown));
        return;
    }
    if (f.Memory) f.Memory->Forget();
    RegionFrameWhole(f, region);
}

void FadeFrame(const TBuiltInFrame& f) {
    Bitmap& screen = *f.Screen;
    if (f.Progress == 100)
        DrawBitmap(screen, 0, 0, *f.NewImage);
    else
        BlendImages(screen, f.Outgoing ? *f.Outgoing : screen, *f.NewImage, f.Progress, f.Pool);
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
    // The rectangle and region frames keep the memory up to date; every other frame, and a
    // frame left half drawn by an exception, leaves it cleared.
    TInvalidRects invalid;
    try {
        switch (StyleKindOf(f.Style)) {
        case StyleKind::Rectangle: return RectangleFrame(f, m);
        case StyleKind::Region: RegionFrame(f, m, invalid); break;
        case StyleKind::Fade:
            if (f.Memory) f.Memory->Forget();
            FadeFrame(f);
            break;
        case StyleKind::Pivot:
            if (f.Memory) f.Memory->Forget();
            PivotFrame(f, m);
            break;
        case StyleKind::None:
        case StyleKind::Catalogue:
        case StyleKind::Outside:
            throw std::invalid_argument("ComposeBuiltInFrame: not a built-in style");
        }
    } catch (...) {
        if (f.Memory) f.Memory->Forget();
        throw;
    }
    invalid.Add(TRect{0, 0, m.W, m.H});
    return invalid;
}

} // namespace imagesaver
