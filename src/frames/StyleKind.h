#pragma once

// What kind of frame each style number draws. This table is the one place that splits the
// style numbers: the frame engine dispatches on it, the region and rectangle code ask it, and
// the catalogue's families are checked against it.

#include <cstdint>

namespace imagesaver {

// The highest style number; styles are 0..kEffectCount and effects 1..kEffectCount.
inline constexpr int kEffectCount = 150;

enum class StyleKind : std::uint8_t {
    None,      // 0: no effect (a custom-draw handler, or the picture at once)
    Rectangle, // stretched copies of rectangles of the incoming picture
    Region,    // the incoming picture through a pixel region
    Fade,      // a per-channel blend
    Pivot,     // the incoming picture turned in about a corner
    Catalogue, // the catalogue's procedure, handed to the engine by its caller
    Outside,   // a byte value beyond the styles: no style work at all
};

namespace detail {

struct StyleRange {
    int First, Last;
    StyleKind Kind;
};

// clang-format off
inline constexpr StyleRange kStyleRanges[] = {
    {  0,   0, StyleKind::None},
    {  1,  57, StyleKind::Rectangle},
    { 58, 117, StyleKind::Region},
    {118, 118, StyleKind::Fade},
    {119, 122, StyleKind::Pivot},
    {123, 127, StyleKind::Region},
    {128, kEffectCount, StyleKind::Catalogue},
};
// clang-format on

struct StyleKindTable {
    StyleKind Kinds[kEffectCount + 1];
};

// Expands the ranges; a gap or an overlap stops the build.
consteval StyleKindTable ExpandStyleRanges() {
    StyleKindTable t{};
    bool seen[kEffectCount + 1] = {};
    for (const StyleRange& r : kStyleRanges)
        for (int s = r.First; s <= r.Last; ++s) {
            if (s < 0 || s > kEffectCount || seen[s]) throw "style ranges overlap or overflow";
            seen[s] = true;
            t.Kinds[s] = r.Kind;
        }
    for (bool b : seen)
        if (!b) throw "a style number has no kind";
    return t;
}

inline constexpr StyleKindTable kStyleKinds = ExpandStyleRanges();

} // namespace detail

constexpr StyleKind StyleKindOf(int style) {
    return style < 0 || style > kEffectCount ? StyleKind::Outside
                                             : detail::kStyleKinds.Kinds[style];
}

// The frame engine's own styles (1..127), drawn without the catalogue.
constexpr bool IsBuiltInStyle(int style) {
    const StyleKind k = StyleKindOf(style);
    return k == StyleKind::Rectangle || k == StyleKind::Region || k == StyleKind::Fade ||
           k == StyleKind::Pivot;
}

// The highest built-in style; the built-in styles are 1..kLastBuiltInStyle without a gap.
inline constexpr int kLastBuiltInStyle = [] {
    int last = 0;
    while (IsBuiltInStyle(last + 1)) ++last;
    return last;
}();

// A catalogue style's frame holds the frame buffer's canvas from the redraw of the outgoing
// image to the after-frame event; its caller keeps the frame buffer in place meanwhile.
constexpr bool StyleHoldsScreen(int style) {
    return StyleKindOf(style) == StyleKind::Catalogue;
}

} // namespace imagesaver
