/*
 * Exposes the frame engine's built-in path as catalogue procedures. DrawBuiltInStyle wraps dest
 * and src in a TBuiltInFrame with no outgoing image, memory or pool, so the frame is drawn over
 * dest's present content. A compile-time table holds one DrawStyle instance per style, and
 * BuiltInStyleProc indexes it by style minus one.
 */
#include "frames/BuiltInStyles.h"

#include <array>
#include <cstddef>
#include <utility>

#include "frames/BuiltInFrame.h"
#include "frames/StyleKind.h"

namespace imagesaver {

void DrawBuiltInStyle(Bitmap& dest, const Bitmap& src, const TRect& /*r*/, int step, int progress,
                      int style) {
    // The measures come from the incoming picture, as in the frame engine; r is that picture's
    // rectangle under the catalogue's contract.
    if (!IsBuiltInStyle(style)) return;
    TBuiltInFrame frame;
    frame.Screen = &dest;
    frame.NewImage = &src;
    frame.Style = style;
    frame.Step = step;
    frame.Progress = progress;
    // The returned invalid rectangles are discarded; a size mismatch throws from here.
    ComposeBuiltInFrame(frame);
}

namespace {

template <int Style>
void DrawStyle(Bitmap& dest, const Bitmap& src, const TRect& r, int step, int progress) {
    DrawBuiltInStyle(dest, src, r, step, progress, Style);
}

template <std::size_t... I>
constexpr std::array<TEffectProc, sizeof...(I)> StyleProcs(std::index_sequence<I...>) {
    return {&DrawStyle<static_cast<int>(I) + 1>...};
}

static_assert(
    [] {
        for (int s = kLastBuiltInStyle + 1; s <= kEffectCount; ++s)
            if (IsBuiltInStyle(s)) return false;
        return !IsBuiltInStyle(0);
    }(),
    "the built-in styles are 1..kLastBuiltInStyle");

constexpr auto kStyleProcs = StyleProcs(std::make_index_sequence<kLastBuiltInStyle>{});

} // namespace

TEffectProc BuiltInStyleProc(int style) {
    if (!IsBuiltInStyle(style)) return nullptr;
    return kStyleProcs[static_cast<std::size_t>(style - 1)];
}

} // namespace imagesaver
