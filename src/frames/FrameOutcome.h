#pragma once

// What the frame engine decided while drawing a frame, for its caller to apply: the engine
// writes nothing but the frame buffer.

#include "platform/Rect.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace imagesaver {

// The rectangles (picture coordinates) a frame invalidates, in order: one to four copies of a
// rectangle style, the whole picture for every other style.
struct TInvalidRects {
    std::array<TRect, 4> Rects{};
    int Count = 0;
    // Set when the frame was drawn from the previous one (FrameMemory): a few rectangles that
    // cover every pixel whose value differs from the previous frame's (ChangeArea). A window
    // known to show the previous frame unscaled need repaint only these.
    std::optional<std::vector<TRect>> Changed;

    void Add(const TRect& r) { Rects[static_cast<std::size_t>(Count++)] = r; }
    std::span<const TRect> View() const { return {Rects.data(), static_cast<std::size_t>(Count)}; }
};

// The caller applies it in this order: the progress jump, the invalidations, the after-frame
// event, the repaint.
struct FrameOutcome {
    // The style work ran. False only for a style outside 0..kEffectCount: such a frame shows
    // the outgoing image, invalidates nothing, fires no after-frame event and ends nothing.
    bool Composed = false;
    // The progress jumps to 100 and the transition is over (style 0 without a custom-draw
    // handler shows the incoming picture at once).
    bool Finished = false;
    // The built-in path repaints the invalidated areas at once, unless drawn from within a
    // paint; the catalogue path leaves that to the next paint.
    bool RepaintNow = false;
    TInvalidRects Invalidated;
};

} // namespace imagesaver
