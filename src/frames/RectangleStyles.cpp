/*
 * Maps each rectangle style number to a list of destination and source rectangles computed from
 * the frame measures. The Copies builder chains Add and Same calls in drawing order, so within
 * each case the rectangle added last is the one the finish draws. Two helpers give the width of
 * the mirrored roll strip for styles 14, 15, 31 and 32.
 */
#include "frames/RectangleStyles.h"

#include <stdexcept>

namespace imagesaver {

namespace {

// Collects the copies of one style in order; the last one added is the finish's.
class Copies {
public:
    Copies& Add(const TRect& d, const TRect& s) { return Add({d, s}); }
    // The source is the destination itself, so that part of the picture is drawn in place at its
    // own size.
    Copies& Same(const TRect& d) { return Add({d, d}); }
    Copies& Add(const TStyleCopy& c) {
        // Each case adds at most four copies, which is the size of the array.
        result_.Copies[static_cast<std::size_t>(result_.Count++)] = c;
        return *this;
    }
    TRectangleCopies Done() const { return result_; }

private:
    TRectangleCopies result_;
};

// The roll width of style 14 (grows from the left edge) and, with the axes exchanged, 31.
int RollFromStart(int x, int w) {
    // The width rises from 0, holds at w / 10 and falls back near the far side, meeting without a
    // step. With w = 500, x = 100 gives 50 and x = 400 gives 50.
    if (x < w / 5) return x / 2;
    if (x + w / 5 > w) return (w - x) / 2;
    return w / 10;
}

// The roll width of styles 15 and 32, with e the edge that moves in from the far side.
int RollFromEnd(int e, int w, int x2) {
    // Early on, while e is beyond four fifths of w, the roll is half the revealed extent; near the
    // end it is half of what remains. With w = 500 and X = 50, e = 450 and r = 25.
    if (e + w / 5 > w) return x2;
    if (e < w / 5) return e / 2;
    return w / 10;
}

} // namespace

TRectangleCopies RectangleStyleCopies(int style, const TProgressExtents& m) {
    const int W = m.W, H = m.H, X = m.X, Y = m.Y;
    const int x2 = X / 2, y2 = Y / 2, w2 = W / 2, h2 = H / 2;
    const TRect full{0, 0, W, H};
    Copies c;
    switch (style) {
    // Horizontal wipes, slides and expansions.
    case 1: return c.Add({W - X, 0, W, H}, full).Done();
    case 2: return c.Add({0, 0, X, H}, full).Done();
    // A full-size copy slides in from the right. With W = 400 and X = 100, D lies at 300..700,
    // past the buffer's right edge.
    case 3: return c.Add({W - X, 0, 2 * W - X, H}, full).Done();
    case 4: return c.Add({X - W, 0, X, H}, full).Done();
    case 5: return c.Same({0, 0, X, H}).Done();
    case 6: return c.Same({W - X, 0, W, H}).Done();
    // The left X columns of the picture are stretched over 2W − X, so the stretch eases as X grows
    // and is exact at X = W.
    case 7: return c.Add({0, 0, 2 * W - X, H}, {0, 0, X, H}).Done();
    case 8: return c.Add({X - W, 0, W, H}, {W - X, 0, W, H}).Done();
    case 9: return c.Add({X - W, 0, 2 * W - X, H}, {(W - X) / 2, 0, (W + X) / 2, H}).Done();
    case 10: return c.Add({(W - X) / 2, 0, (W + X) / 2, H}, full).Done();
    case 11: return c.Same({(W - X) / 2, 0, (W + X) / 2, H}).Done();
    // The + 1 lets the halves overlap so an odd width is covered. With W = 101 at X = 101 the
    // halves are 0..51 and 50..101.
    case 12: return c.Same({0, 0, x2 + 1, H}).Same({W - x2 - 1, 0, W, H}).Done();
    case 13:
        return c.Add({0, 0, x2 + 1, H}, {0, 0, w2 + 1, H})
            .Add({W - x2 - 1, 0, W, H}, {w2, 0, W, H})
            .Done();
    case 14: {
        const int r = RollFromStart(X, W);
        // The strip just past the revealed edge is drawn mirrored into the r pixels after it, and
        // then the revealed part is drawn in place last.
        return c.Add({{X, 0, X + r, H}, {X + r, 0, X + 2 * r, H}, true, false})
            .Same({0, 0, X, H})
            .Done();
    }
    case 15: {
        const int e = W - X;
        const int r = RollFromEnd(e, W, x2);
        return c.Add({{e - r, 0, e, H}, {e - 2 * r, 0, e - r, H}, true, false})
            .Same({e, 0, W, H})
            .Done();
    }
    // A strip of width W / 20 just past the edge is smeared over the rest of the frame.
    case 16: return c.Same({0, 0, X, H}).Add({X, 0, W, H}, {X, 0, X + W / 20, H}).Done();
    case 17:
        return c.Same({W - X, 0, W, H}).Add({0, 0, W - X, H}, {W - X - W / 20, 0, W - X, H}).Done();
    // Vertical wipes, slides and expansions.
    case 18: return c.Add({0, H - Y, W, H}, full).Done();
    case 19: return c.Add({0, 0, W, Y}, full).Done();
    case 20: return c.Add({0, H - Y, W, 2 * H - Y}, full).Done();
    case 21: return c.Add({0, Y - H, W, Y}, full).Done();
    case 22: return c.Same({0, 0, W, Y}).Done();
    case 23: return c.Same({0, H - Y, W, H}).Done();
    case 24: return c.Add({0, 0, W, 2 * H - Y}, {0, 0, W, Y}).Done();
    case 25: return c.Add({0, Y - H, W, H}, {0, H - Y, W, H}).Done();
    case 26: return c.Add({0, Y - H, W, 2 * H - Y}, {0, (H - Y) / 2, W, (H + Y) / 2}).Done();
    case 27: return c.Add({0, (H - Y) / 2, W, (H + Y) / 2}, full).Done();
    case 28: return c.Same({0, (H - Y) / 2, W, (H + Y) / 2}).Done();
    case 29: return c.Same({0, 0, W, y2 + 1}).Same({0, H - y2 - 1, W, H}).Done();
    case 30:
        return c.Add({0, 0, W, y2 + 1}, {0, 0, W, h2 + 1})
            .Add({0, H - y2 - 1, W, H}, {0, h2, W, H})
            .Done();
    case 31: {
        const int r = RollFromStart(Y, H);
        // This is style 14 with the axes exchanged; MirrorY flips the roll strip vertically.
        return c.Add({{0, Y, W, Y + r}, {0, Y + r, W, Y + 2 * r}, false, true})
            .Same({0, 0, W, Y})
            .Done();
    }
    case 32: {
        const int e = H - Y;
        const int r = RollFromEnd(e, H, y2);
        return c.Add({{0, e - r, W, e}, {0, e - 2 * r, W, e - r}, false, true})
            .Same({0, e, W, H})
            .Done();
    }
    case 33: return c.Same({0, 0, W, Y}).Add({0, Y, W, H}, {0, Y, W, Y + H / 20}).Done();
    case 34:
        return c.Same({0, H - Y, W, H}).Add({0, 0, W, H - Y}, {0, H - Y - H / 20, W, H - Y}).Done();
    // Corner and centre styles.
    case 35: return c.Add({W - X, H - Y, W, H}, full).Done();
    case 36: return c.Add({W - X, 0, W, Y}, full).Done();
    case 37: return c.Add({0, 0, X, Y}, full).Done();
    case 38: return c.Add({0, H - Y, X, H}, full).Done();
    case 39: return c.Add({W - X, H - Y, 2 * W - X, 2 * H - Y}, full).Done();
    case 40: return c.Add({W - X, Y - H, 2 * W - X, Y}, full).Done();
    case 41: return c.Add({X - W, Y - H, X, Y}, full).Done();
    case 42: return c.Add({X - W, H - Y, X, 2 * H - Y}, full).Done();
    case 43: return c.Same({0, 0, X, Y}).Done();
    case 44: return c.Same({0, H - Y, X, H}).Done();
    case 45: return c.Same({W - X, H - Y, W, H}).Done();
    case 46: return c.Same({W - X, 0, W, Y}).Done();
    case 47: return c.Add({0, 0, 2 * W - X, 2 * H - Y}, {0, 0, X, Y}).Done();
    case 48: return c.Add({0, Y - H, 2 * W - X, H}, {0, H - Y, X, H}).Done();
    case 49: return c.Add({X - W, Y - H, W, H}, {W - X, H - Y, W, H}).Done();
    case 50: return c.Add({X - W, 0, W, 2 * H - Y}, {W - X, 0, W, Y}).Done();
    case 51:
        return c
            .Add({X - W, Y - H, 2 * W - X, 2 * H - Y},
                 {(W - X) / 2, (H - Y) / 2, (W + X) / 2, (H + Y) / 2})
            .Done();
    case 52: return c.Add({(W - X) / 2, (H - Y) / 2, (W + X) / 2, (H + Y) / 2}, full).Done();
    case 53: return c.Same({(W - X) / 2, (H - Y) / 2, (W + X) / 2, (H + Y) / 2}).Done();
    // Four copies: three earlier ones and the last.
    case 54:
        // Two bands come from the top and bottom edges, then two from the left and right; the
        // right band is the finish's.
        return c.Same({0, 0, W, y2})
            .Same({0, H - y2, W, H})
            .Same({0, 0, x2, H})
            .Same({W - x2, 0, W, H})
            .Done();
    case 55:
        return c.Same({0, 0, x2 + 1, y2 + 1})
            .Same({0, H - y2 - 1, x2 + 1, H})
            .Same({W - x2 - 1, H - y2 - 1, W, H})
            .Same({W - x2 - 1, 0, W, y2 + 1})
            .Done();
    case 56:
        // Each quarter of the picture, split at w2 + 1 and h2 + 1, is squeezed into its corner.
        return c.Add({0, 0, x2 + 1, y2 + 1}, {0, 0, w2 + 1, h2 + 1})
            .Add({0, H - y2, x2 + 1, H}, {0, h2 + 1, w2 + 1, H})
            .Add({W - x2, H - y2, W, H}, {w2 + 1, h2 + 1, W, H})
            .Add({W - x2, 0, W, y2 + 1}, {w2 + 1, 0, W, h2 + 1})
            .Done();
    case 57:
        // Each destination is about the size of its source quarter, so the quarters slide rather
        // than stretch. The top left comes from the left, the top right from above, the bottom
        // right from the right and the bottom left from below.
        return c.Add({(X - W) / 2, 0, x2 + 1, h2 + 1}, {0, 0, w2 + 1, h2 + 1})
            .Add({w2 - 1, (Y - H) / 2, W, y2 + 1}, {w2 - 1, 0, W, h2 + 1})
            .Add({W - x2, h2 - 1, W + (W - X) / 2, H}, {w2 + 1, h2 - 1, W, H})
            .Add({0, H - y2, w2 + 1, H + (H - Y) / 2}, {0, h2 + 1, w2 + 1, H})
            .Done();
    // Numbers outside 1..57 are rejected rather than mapped to an empty list.
    default: throw std::invalid_argument("not a rectangle style");
    }
}

} // namespace imagesaver
