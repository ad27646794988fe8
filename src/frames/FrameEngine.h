#pragma once

// DrawFrame: composes one frame of a transition into the frame buffer. The engine keeps no
// state between frames: every frame starts from the outgoing image, so any frame can be drawn
// for any progress in any order.

#include <cstdint>
#include <functional>

#include "frames/EffectProc.h"
#include "platform/Bitmap.h"

namespace imagesaver {

// The control's side of a frame: what the engine fires and asks for.
struct FrameHandlers {
    // Handlers get (Picture = the incoming image, Screen = the frame buffer).
    std::function<void(Bitmap& picture, Bitmap& screen)> OnCustomDraw; // style 0 frames
    // Leave empty unless someone listens: without it the built-in styles write every pixel of
    // the frame once instead of redrawing the outgoing image first and drawing over it.
    std::function<void(Bitmap& picture, Bitmap& screen)> OnBeforeNewFrame;
    std::function<void(Bitmap& picture, Bitmap& screen)> OnAfterNewFrame;
    // A rectangle in picture coordinates has changed.
    std::function<void(const TRect& r)> InvalidatePictureRect;
    // Repaint the invalidated areas now (the built-in path's synchronous update).
    std::function<void()> UpdateNow;
};

struct FrameState {
    Bitmap* OldImage = nullptr; // FOldImage, the outgoing image
    Bitmap* NewImage = nullptr; // FNewImage, the incoming picture, same size
    Bitmap* Screen = nullptr;   // FScreen, the frame buffer, same size
    int Style = 0;              // 0..255; values above 150 are never stored by the system
    int Step = 4;               // 1..100
    std::uint8_t* Progress = nullptr; // 0..100, already stored; style 0 may set it to 100
    bool Painting = false;      // the frame is drawn from within a paint
    bool* ScreenLocked = nullptr; // set while the catalogue path holds the canvas locks
    // The catalogue's procedure for Style, which the engine calls for styles 128..150 and
    // ignores otherwise; the caller looks it up, so the engine does not depend on the
    // catalogue. Left empty, a catalogue style's frames between 0 and 100 draw nothing.
    TEffectProc EffectProc = nullptr;
};

// Throws std::invalid_argument when a bitmap or the progress is missing, or when the three
// bitmaps differ in size (the control makes them one size at the start of a transition).
void DrawFrame(FrameState& state, const FrameHandlers& handlers);

} // namespace imagesaver
