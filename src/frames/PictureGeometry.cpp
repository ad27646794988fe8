/*
 * Computes where the picture sits in the client area, with no state. FitRect scales a rectangle to
 * fit a container while keeping its aspect. CalcPictureRect places the frame buffer, centring it
 * when asked. MapPictureRect turns picture coordinates into client coordinates, fitting the target
 * with FitRect under StretchFine.
 */
#include "frames/PictureGeometry.h"

#include <algorithm>

#include "platform/MulDiv.h"

namespace imagesaver {

TRect FitRect(const TRect& inner, const TRect& container) {
    const int w = RectWidth(inner);
    const int h = RectHeight(inner);
    const int cw = RectWidth(container);
    const int ch = RectHeight(container);
    int nw = 0;
    int nh = 0;
    // The quotients are taken in floating point as written; an empty inner side gives an
    // infinite or undefined quotient, and MulDiv's −1 for the zero divisor follows from it.
    if (static_cast<double>(ch) / h > static_cast<double>(cw) / w) {
        // Scaling by the container's width makes the limit. For example, inner 200×100 in a
        // 400×400 container compares 4 > 2, so the result is 400×200.
        nw = MulDiv(w, cw, w);
        nh = MulDiv(h, cw, w);
    } else {
        nw = MulDiv(w, ch, h);
        nh = MulDiv(h, ch, h);
    }
    // For the 400×200 example the centring offset is (0, 100).
    return OffsetRect(TRect{0, 0, nw, nh}, container.Left + (cw - nw) / 2,
                      container.Top + (ch - nh) / 2);
}

TRect CalcPictureRect(const TRect& current, int screenWidth, int screenHeight, bool center,
                      int clientWidth, int clientHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) return current;
    TRect r{0, 0, screenWidth, screenHeight};
    if (center)
        r = OffsetRect(r, (clientWidth - screenWidth) / 2, (clientHeight - screenHeight) / 2);
    return r;
}

TRect MapPictureRect(const TRect& r, const TPictureLayout& layout) {
    const TRect& pic = layout.PictureRect;
    if (layout.Stretch) {
        const TRect t = layout.StretchFine ? FitRect(pic, layout.ClientRect) : layout.ClientRect;
        const int pw = RectWidth(pic);
        const int ph = RectHeight(pic);
        const int tw = RectWidth(t);
        const int th = RectHeight(t);
        // Each edge is scaled on its own by tw/pw or th/ph. For example, pw 100, tw 200 and t.Left
        // 10 map r.Left 30 to 70.
        return {t.Left + MulDiv(r.Left, tw, pw), t.Top + MulDiv(r.Top, th, ph),
                t.Left + MulDiv(r.Right, tw, pw), t.Top + MulDiv(r.Bottom, th, ph)};
    }
    TRect m = layout.Center ? OffsetRect(r, pic.Left, pic.Top) : r;
    // Taking max as the upper bound keeps std::clamp's bounds ordered even for an inverted picture
    // rectangle.
    m.Left = std::clamp(m.Left, pic.Left, std::max(pic.Left, pic.Right));
    m.Right = std::clamp(m.Right, pic.Left, std::max(pic.Left, pic.Right));
    m.Top = std::clamp(m.Top, pic.Top, std::max(pic.Top, pic.Bottom));
    m.Bottom = std::clamp(m.Bottom, pic.Top, std::max(pic.Top, pic.Bottom));
    return m;
}

} // namespace imagesaver
