/*
 * Places a caption from its measured size and draws it through a CaptionRenderer. CaptionOrigin is
 * pure arithmetic, and DrawCaption only adds the measuring and drawing around it.
 */
#include "pictures/Caption.h"

#include <algorithm>

namespace imagesaver {

TPoint CaptionOrigin(const CaptionLayoutInput& in) {
    const int tw = in.Text.Width, th = in.Text.Height;
    const int W = in.Width, H = in.Height;
    if (in.Position == 5) {
        int x = std::max(in.X, 0), y = std::max(in.Y, 0);
        // A position past the edge is not clamped to it but moved so the text ends there.
        if (x > W) x = W - tw; // past the right edge: right-aligned to it
        if (y > H) y = H - th;
        return {x, y};
    }
    int x = (W - tw) / 2;
    const int gap = th + 10;
    const int ih = RectHeight(in.ImageRect);
    const int top = (H - ih) / 2;
    int y;
    switch (in.Position) {
    case 1: y = top + ih + 10; break; // below the picture
    case 2: y = top - gap; break;     // above the picture
    case 4: y = 10; break;            // top of the control
    default: y = H - gap; break;      // bottom of the control
    }
    // The bottom bound is applied last, so it wins when the control is short. For example, with H
    // 600, a picture 400 high and text 20 high, top is 100: below gives 510, above gives 70, and
    // bottom gives 570, which is also the largest y allowed.
    y = std::max(y, 10);
    y = std::min(y, H - gap);
    x = std::max(x, 0);
    return {x, y};
}

void DrawCaption(Bitmap& canvas, const std::string& text, const TCaptionFont& font, int position,
                 int captionX, int captionY, int width, int height, const TRect& imageRect,
                 CaptionRenderer* renderer) {
    if (text.empty() || position == 0 || !renderer) return;
    const TextExtent extent = renderer->MeasureText(text, font);
    const TPoint at =
        CaptionOrigin({position, captionX, captionY, width, height, imageRect, extent});
    renderer->DrawText(canvas, at.X, at.Y, text, font);
}

} // namespace imagesaver
