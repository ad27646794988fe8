#pragma once

// DrawFrame: composes one frame of a transition into the frame buffer. The engine keeps no
// state between frames: every frame is defined from the outgoing image, so any frame can be
// drawn for any progress in any order (a caller's FrameMemory only saves work). It writes nothing
// but the frame buffer; what else the frame decided (the progress jump, the rectangles to
// invalidate, the repaint) it returns.

#include <functional>

#include "frames/EffectProc.h"
#include "frames/FrameMemory.h"
#include "frames/FrameOutcome.h"
#include "frames/StyleKind.h"
#include "platform/BandPool.h"
#include "platform/Bitmap.h"

namespace imagesaver {

// The events the engine fires in the middle of a frame. Both get (Picture = the incoming
// image, Screen = the frame buffer).
struct FrameHandlers {
    std::function<void(Bitmap& picture, Bitmap& screen)> OnCustomDraw; // style 0 frames
    // Leave empty unless someone listens: without it the built-in styles write every pixel of
    // the frame once instead of redrawing the outgoing image first and drawing over it.
    std::function<void(Bitmap& picture, Bitmap& screen)> OnBeforeNewFrame;
};

struct FrameState {
    const Bitmap* OldImage = nullptr; // FOldImage, the outgoing image
    Bitmap* NewImage = nullptr;       // FNewImage, the incoming picture, same size
    Bitmap* Screen = nullptr;         // FScreen, the frame buffer, same size
    int Style = 0;         // 0..255; values above kEffectCount are never stored by the system
    int Step = 4;          // 1..100
    int Progress = 0;      // 0..100
    bool Painting = false; // the frame is drawn from within a paint
    // The catalogue's procedure for Style, which the engine calls for the catalogue styles
    // and ignores otherwise; the caller looks it up, so the engine does not depend on the
    // catalogue. Left empty, a catalogue style's frames between 0 and 100 draw nothing.
    TEffectProc EffectProc = nullptr;
    // Optional, with EffectProc: the catalogue's one-pass form of the same frames, used when no
    // before-frame handler sees the outgoing image drawn first.
    TComposedEffectProc ComposedEffectProc = nullptr;
    // Optional: kept by the caller across the frames of one transition (see FrameMemory.h).
    // A frame that follows one it describes writes only the pixels whose source changed;
    // the bytes are the same either way.
    FrameMemory* Memory = nullptr;
    // Optional: the threads that compose the rows of a frame in parallel bands, where a style
    // allows it (the bytes do not depend on it). Regions and random numbers are still made
    // once, in order, on the calling thread.
    BandPool* Pool = nullptr;
};

// Draws the frame and returns what the caller applies afterwards (FrameOutcome). While a
// frame of a style that holds the screen (StyleHoldsScreen) runs, up to and including its
// after-frame event, the caller keeps the frame buffer in place.
// Throws std::invalid_argument when a bitmap is missing, when the three bitmaps differ in size
// (the control makes them one size at the start of a transition) or when the progress lies
// outside 0..100.
FrameOutcome DrawFrame(const FrameState& state, const FrameHandlers& handlers);

} // namespace imagesaver
