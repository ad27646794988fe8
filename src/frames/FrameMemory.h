#pragma once

// What the frame buffer holds after a frame, kept by the engine's caller between the frames of
// one transition, so that the next frame writes only the pixels whose source changed.
//
// The frames it helps show each pixel either from the outgoing image or from the incoming
// picture at the same place (the region styles, and the rectangle styles whose copies are
// unscaled and in place): such a frame is wholly described by the set of pixels that show the
// incoming picture. Going from one such frame to the next then means drawing the incoming
// picture where that set grew and the outgoing image where it shrank; every other pixel already
// holds what it would be given.

#include "platform/Bitmap.h"
#include "platform/Region.h"

namespace imagesaver {

struct FrameMemory {
    // The frame buffer holds the frame described below. The engine sets it after every frame
    // it could describe and clears it otherwise; the caller clears it (Forget) whenever
    // anything else may have written the frame buffer or either picture, and at the start of
    // every transition (a new picture may reuse an old one's address).
    bool Valid = false;
    const Bitmap* Screen = nullptr;
    const Bitmap* OldImage = nullptr;
    const Bitmap* NewImage = nullptr;
    int Style = 0;
    Region Shown; // the pixels that show the incoming picture; only its part in the picture counts

    void Forget() { Valid = false; }
};

} // namespace imagesaver
