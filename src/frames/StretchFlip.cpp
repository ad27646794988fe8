/*
 * Mirrors the destination rectangle where asked and hands the signed result to StretchCopy.
 */
#include "frames/StretchFlip.h"

#include "platform/Blit.h"

namespace imagesaver {

void StretchFlip(Bitmap& dest, TRect destRect, const Bitmap& src, TRect sourceRect, bool mirrorX,
                 bool mirrorY) {
    // Only the source is clipped; the destination may reach outside the buffer.
    sourceRect = IntersectRect(sourceRect, src.Bounds());
    if (mirrorX) {
        const int left = destRect.Left;
        // For example, Left 10 and Right 20 become Left 21 and Right 9.
        destRect.Left = destRect.Right + 1;
        destRect.Right = left - 1;
    }
    if (mirrorY) {
        const int top = destRect.Top;
        destRect.Top = destRect.Bottom + 1;
        destRect.Bottom = top - 1;
    }
    StretchCopy(dest, destRect.Left, destRect.Top, RectWidth(destRect), RectHeight(destRect), src,
                sourceRect.Left, sourceRect.Top, RectWidth(sourceRect), RectHeight(sourceRect));
}

} // namespace imagesaver
