#pragma once

// The frame engine's own styles 1..127 (rectangle, region, fade and pivot styles) as plain
// drawing procedures, so that the effect catalogue can fill its slots 1..127 with them and the
// table is complete for any caller.

#include "frames/EffectProc.h"
#include "platform/Bitmap.h"
#include "platform/Rect.h"

namespace imagesaver {

// Draws the frame of built-in style 1..127 at the given progress (0..100) into dest, which holds
// the outgoing image on entry; src is the incoming picture of dest's size and r = (0, 0, width,
// height). dest ends exactly as the frame engine's built-in path leaves the frame buffer for
// the same inputs, with no events and no invalidation. The region styles that draw random
// numbers (shreds, speckles, random squares) draw them from the process-wide generator. A style
// outside 1..127 leaves dest unchanged; dest and src of different sizes are refused with
// std::invalid_argument.
void DrawBuiltInStyle(Bitmap& dest, const Bitmap& src, const TRect& r, int step, int progress,
                      int style);

// DrawBuiltInStyle for one style, as a procedure of the catalogue's type: a different
// procedure for every style 1..127, nullptr for any other value.
TEffectProc BuiltInStyleProc(int style);

} // namespace imagesaver
