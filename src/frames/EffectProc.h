#pragma once

// The drawing procedure of a catalogue effect. The frame engine calls one for the catalogue
// styles (StyleKind.h) without knowing the catalogue: its caller looks the procedure up and
// hands it over.

#include "platform/Bitmap.h"
#include "platform/BitmapView.h"
#include "platform/Rect.h"

namespace imagesaver {

// Draws one frame into Dest, which holds the complete outgoing image on entry; Src is the
// incoming picture of Dest's size; R = (0, 0, width, height); Progress is 1..99.
using TEffectProc = void (*)(Bitmap& Dest, const Bitmap& Src, const TRect& R, int Step,
                             int Progress);

// The same frame composed in one pass, for an effect that can say where each of its pixels
// comes from: Dest's contents on entry do not matter, Old is the outgoing image, and the bytes
// are those of drawing Old into Dest and calling the effect's TEffectProc, each pixel written
// once instead of up to three times.
// Dest may be a view of another image of the same size (a window's): the control defers such
// a frame and composes it where it is shown, possibly more than once, so the procedure depends
// on nothing but its arguments (no random numbers, no state kept between frames).
using TComposedEffectProc = void (*)(BitmapView Dest, const Bitmap& Old, const Bitmap& Src,
                                     const TRect& R, int Step, int Progress);

} // namespace imagesaver
