// Push and squeeze (128..135): the only effects in which the outgoing image moves. Each frame
// is two rectangle copies: the outgoing image, already in Dest, slides (push) or is scaled
// into the space left (squeeze); then the incoming picture fills the freed strip unscaled,
// entering from the edge the outgoing image moves away from.

#include <algorithm>
#include <cstdint>

#include "effects/EffectFamily.h"
#include "effects/MoveWithin.h"
#include "frames/FrameCompose.h"
#include "frames/ProgressExtents.h"
#include "platform/Blit.h"

namespace imagesaver {

namespace {

struct PushCopies {
    TRect MoveTo, MoveFrom;   // Dest ← Dest
    TRect EnterTo, EnterFrom; // Dest ← Src, same size
};

void Draw(Bitmap& dest, const Bitmap& src, const PushCopies& c) {
    MoveWithin(dest, c.MoveTo, c.MoveFrom);
    if (!IsRectEmpty(c.EnterTo)) CopyRect(dest, c.EnterTo.Left, c.EnterTo.Top, src, c.EnterFrom);
}

template <class Layout>
void Push(Bitmap& dest, const Bitmap& src, const TRect& r, int step, int progress) {
    const TProgressExtents e = ProgressExtents(r, step, progress);
    if (e.W <= 0 || e.H <= 0) return;
    Draw(dest, src, Layout{}(e.W, e.H, e.X, e.Y));
}

// The same frame from the outgoing image itself: around the moved part and, through the
// same sampling as the move, inside it (MoveWithin moves as if from a snapshot of Dest, which
// holds the outgoing image); then the incoming strip.
std::int64_t Area(const TRect& r) {
    return IsRectEmpty(r) ? 0 : static_cast<std::int64_t>(RectWidth(r)) * RectHeight(r);
}

TRect Bounding(const TRect& a, const TRect& b) {
    if (IsRectEmpty(a)) return b;
    if (IsRectEmpty(b)) return a;
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}

template <class Layout>
void PushComposed(BitmapView dest, const Bitmap& old, const Bitmap& src, const TRect& r, int step,
                  int progress) {
    const TProgressExtents e = ProgressExtents(r, step, progress);
    if (e.W <= 0 || e.H <= 0) {
        DrawBitmap(dest, 0, 0, old);
        return;
    }
    const PushCopies c = Layout{}(e.W, e.H, e.X, e.Y);
    // The two copies tile the effect's extent side by side: only what lies outside it keeps
    // the outgoing image unmoved.
    const TRect both = Bounding(c.MoveTo, c.EnterTo);
    const bool tiled = IsRectEmpty(IntersectRect(c.MoveTo, c.EnterTo)) &&
                       Area(c.MoveTo) + Area(c.EnterTo) == Area(both);
    CopyAround(dest, old, tiled ? both : c.MoveTo);
    if (RectWidth(c.MoveTo) == RectWidth(c.MoveFrom) &&
        RectHeight(c.MoveTo) == RectHeight(c.MoveFrom))
        CopyRect(dest, c.MoveTo.Left, c.MoveTo.Top, old, c.MoveFrom);
    else
        StretchRect(dest, c.MoveTo, old, c.MoveFrom);
    if (!IsRectEmpty(c.EnterTo)) CopyRect(dest, c.EnterTo.Left, c.EnterTo.Top, src, c.EnterFrom);
}

struct Right {
    PushCopies operator()(int W, int H, int X, int) const {
        return {{X, 0, W, H}, {0, 0, W - X, H}, {0, 0, X, H}, {W - X, 0, W, H}};
    }
};
struct Left {
    PushCopies operator()(int W, int H, int X, int) const {
        return {{0, 0, W - X, H}, {X, 0, W, H}, {W - X, 0, W, H}, {0, 0, X, H}};
    }
};
struct SqueezeRight {
    PushCopies operator()(int W, int H, int X, int) const {
        return {{X, 0, W, H}, {0, 0, W, H}, {0, 0, X, H}, {W - X, 0, W, H}};
    }
};
struct SqueezeLeft {
    PushCopies operator()(int W, int H, int X, int) const {
        return {{0, 0, W - X, H}, {0, 0, W, H}, {W - X, 0, W, H}, {0, 0, X, H}};
    }
};
struct Down {
    PushCopies operator()(int W, int H, int, int Y) const {
        return {{0, Y, W, H}, {0, 0, W, H - Y}, {0, 0, W, Y}, {0, H - Y, W, H}};
    }
};
struct Up {
    PushCopies operator()(int W, int H, int, int Y) const {
        return {{0, 0, W, H - Y}, {0, Y, W, H}, {0, H - Y, W, H}, {0, 0, W, Y}};
    }
};
struct SqueezeDown {
    PushCopies operator()(int W, int H, int, int Y) const {
        return {{0, Y, W, H}, {0, 0, W, H}, {0, 0, W, Y}, {0, H - Y, W, H}};
    }
};
struct SqueezeUp {
    PushCopies operator()(int W, int H, int, int Y) const {
        return {{0, 0, W, H - Y}, {0, 0, W, H}, {0, H - Y, W, H}, {0, 0, W, Y}};
    }
};

constexpr TEffectEntry kTable[] = {
    {128, "Push right", Push<Right>, PushComposed<Right>},
    {129, "Push left", Push<Left>, PushComposed<Left>},
    {130, "Push and squeeze right", Push<SqueezeRight>, PushComposed<SqueezeRight>},
    {131, "Push and squeeze left", Push<SqueezeLeft>, PushComposed<SqueezeLeft>},
    {132, "Push down", Push<Down>, PushComposed<Down>},
    {133, "Push up", Push<Up>, PushComposed<Up>},
    {134, "Push and sqeeze down", Push<SqueezeDown>, PushComposed<SqueezeDown>},
    {135, "Push and sqeeze up", Push<SqueezeUp>, PushComposed<SqueezeUp>},
};

} // namespace

std::span<const TEffectEntry> PushEffectTable() {
    return kTable;
}

} // namespace imagesaver
