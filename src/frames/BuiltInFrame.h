#pragma once

// The style work and the finish of the frame engine's built-in path for styles 1..127, shared
// by DrawFrame and by the catalogue's slots 1..127.

#include <functional>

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
    // Runs right after each earlier copy of a rectangle style, with that copy's destination.
    const std::function<void(const TRect&)>* Invalidate = nullptr;
};

// Draws the frame; returns the rectangle the frame then invalidates: the last copy's
// destination for a rectangle style, the whole picture for every other style.
TRect ComposeBuiltInFrame(const TBuiltInFrame& frame);

} // namespace imagesaver
