#pragma once

// Where the frame buffer sits in the control's client area, as pure functions of the control's
// options, so that painting, invalidation and the tests agree on one rule.

#include "platform/Rect.h"

namespace imagesaver {

// The largest rectangle with inner's aspect, centred in container. The comparison of the two
// scale factors is made in floating point; the sizes follow from MulDiv.
TRect FitRect(const TRect& inner, const TRect& container);

// FPictureRect for a frame buffer of screenWidth × screenHeight in a client area of clientWidth
// × clientHeight: the buffer's own rectangle, moved to the client's centre when center is set.
// An empty frame buffer keeps the current rectangle.
TRect CalcPictureRect(const TRect& current, int screenWidth, int screenHeight, bool center,
                      int clientWidth, int clientHeight);

// The options InvalidatePictureRect maps through.
struct TPictureLayout {
    TRect PictureRect; // FPictureRect
    TRect ClientRect;  // (0, 0, client width, client height)
    bool Stretch = false;
    bool StretchFine = false;
    bool Center = false;
};

// Maps r, in picture coordinates, to the client area: scaled onto the stretch target with
// Stretch, else moved by the picture's position (when centred) and clipped to the picture
// rectangle. The caller adds the control's position in its parent.
TRect MapPictureRect(const TRect& r, const TPictureLayout& layout);

} // namespace imagesaver
