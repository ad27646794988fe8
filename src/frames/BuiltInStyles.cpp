#include "frames/BuiltInStyles.h"

#include <array>
#include <cstddef>
#include <utility>

#include "frames/BuiltInFrame.h"

namespace imagesaver {

void DrawBuiltInStyle(Bitmap& dest, const Bitmap& src, const TRect& /*r*/, int step, int progress,
                      int style) {
    // The measures come from the incoming picture, as in the frame engine; r is that picture's
    // rectangle under the catalogue's contract.
    if (style < 1 || style > 127) return;
    TBuiltInFrame frame;
    frame.Screen = &dest;
    frame.NewImage = &src;
    frame.Style = style;
    frame.Step = step;
    frame.Progress = progress;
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

constexpr auto kStyleProcs = StyleProcs(std::make_index_sequence<127>{});

} // namespace

TEffectProc BuiltInStyleProc(int style) {
    if (style < 1 || style > 127) return nullptr;
    return kStyleProcs[static_cast<std::size_t>(style - 1)];
}

} // namespace imagesaver
