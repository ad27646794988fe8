#pragma once

// The style work and the finish of the frame engine's built-in path for styles 1..127, shared
// by DrawFrame and by the catalogue's slots 1..127.

#include "frames/FrameMemory.h"
#include "frames/FrameOutcome.h"
#include "platform/BandPool.h"
#include "platform/Bitmap.h"

namespace imagesaver {

struct TBuiltInFrame {
    Bitmap* Screen = nullptr;         // the frame buffer
    const Bitmap* NewImage = nullptr; // the incoming picture, Screen's size
    // Null: Screen already holds the outgoing image. Set: Screen's content is undefined and the
    // frame is composed from this outgoing image, every pixel written once (nothing may look at
    // Screen between the outgoing image's redraw and the style work then). Screen's size.
    const Bitmap* Outgoing = nullptr;
    int Style = 1;    // 1..127
    int Step = 4;     // 1..100
    int Progress = 0; // 0..100
    // Optional, used only with Outgoing: what Screen holds from the previous frame of this
    // transition. The frame is then drawn from it where it can be, and it is updated to
    // describe the new frame (or cleared when the new frame cannot be described).
    FrameMemory* Memory = nullptr;
    // Optional: composes the rows of the fade and of the region styles in parallel bands.
    BandPool* Pool = nullptr;
};

// Draws the frame; returns the rectangles the frame invalidates: the destination of every copy
// of a rectangle style in the order they are made, the whole picture for every other style;
// and, for a frame drawn from the previous one, the area it changed.
// Throws std::invalid_argument for a missing bitmap, bitmaps of different sizes or a style
// that is not built in.
TInvalidRects ComposeBuiltInFrame(const TBuiltInFrame& frame);

} // namespace imagesaver
