#pragma once

// Pixel geometry shared by every layer: integer coordinates, x to the right and y downward;
// rectangles are (Left, Top, Right, Bottom) with the right and bottom edges exclusive.

#include <algorithm>

namespace imagesaver {

struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    friend bool operator==(const TRect&, const TRect&) = default;
};

inline constexpr int RectWidth(const TRect& r) {
    return r.Right - r.Left;
}
inline constexpr int RectHeight(const TRect& r) {
    return r.Bottom - r.Top;
}
inline constexpr bool IsRectEmpty(const TRect& r) {
    return r.Right <= r.Left || r.Bottom <= r.Top;
}
// Whether pixel (x, y) lies in r (right and bottom edges excluded).
inline constexpr bool PointInRect(const TRect& r, int x, int y) {
    return r.Left <= x && x < r.Right && r.Top <= y && y < r.Bottom;
}

inline constexpr TRect OffsetRect(const TRect& r, int dx, int dy) {
    return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

// The common part of two rectangles; an empty result is returned as (0, 0, 0, 0).
inline constexpr TRect IntersectRect(const TRect& a, const TRect& b) {
    TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
    return IsRectEmpty(r) ? TRect{} : r;
}

} // namespace imagesaver
