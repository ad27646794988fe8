/*
 * Checks the blitting routines pixel by pixel: filling, copying and drawing rectangles with
 * clipping, nearest-pixel stretching with mirroring, drawing through one region or the change
 * between two, and tiling. Sources come from Numbered, whose pixel values encode their own
 * coordinates, so a wrong, shifted or mirrored sample shows in the value. Stretches are compared
 * with ModelStretch, which asks Sample about each destination pixel on its own in 64- and 128-bit
 * arithmetic. Destinations start at kFill, so a pixel still holding it was never written. Many
 * tests run seeded random rounds that repeat identically from run to run.
 */
#include "platform/Blit.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace imagesaver {
namespace {

using i64 = std::int64_t;

// Every pixel different: the coordinates are readable from the value.
Bitmap Numbered(int w, int h, Pixel base = 0xff000000u) {
    // x sits in the low 12 bits and y from bit 12 up, both readable back while x stays under 4096;
    // with base 0xff800000 the values differ from those of the default base in bit 23 for any
    // height under 2048.
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.At(x, y) = base | static_cast<Pixel>(y << 12) | static_cast<Pixel>(x);
    return b;
}

// One row as letters: the source pixel numbered i shows as 'a' + i, the untouched fill as '.'.
std::string RowText(const Bitmap& b, int y, Pixel fill) {
    // Only meaningful for one-row sources, where the low 12 bits of a Numbered pixel are its
    // column, so column 2 shows as 'c'.
    std::string s;
    for (int x = 0; x < b.Width(); ++x) {
        const Pixel p = b.At(x, y);
        s += p == fill ? '.' : static_cast<char>('a' + (p & 0xfff));
    }
    return s;
}

// Destinations start in this colour, so any pixel still holding it after a call was left
// untouched.
constexpr Pixel kFill = 0xff777777u;

// Reference for one axis of a stretched copy, one destination pixel at a time: the source pixel
// that destination pixel p takes, if the copy covers p. A positive extent covers o .. o + e − 1;
// a negative one covers o + e + 1 .. o − 2, traversed backward.
std::optional<i64> Sample(i64 o, i64 e, i64 so, i64 se, i64 srcSize, i64 p) {
    struct Run {
        i64 Start, Count;
        bool Back;
    };
    // A negative extent e at origin o starts at o + e + 1 and counts −e − 2 pixels, so e = −1 or
    // −2 covers nothing; for example o = 6, e = −6 gives pixels 1 to 4, walked backward.
    const auto run = [](i64 org, i64 ext) {
        return ext >= 0 ? Run{org, ext, false} : Run{org + ext + 1, -ext - 2, true};
    };
    const Run d = run(o, e), s = run(so, se);
    if (d.Count <= 0 || s.Count <= 0 || p < d.Start || p >= d.Start + d.Count) return std::nullopt;
    // t is p's index along the run in drawing order, counted from the far end when the run goes
    // backward.
    const i64 t = d.Back ? d.Start + d.Count - 1 - p : p - d.Start;
    __extension__ using i128 = __int128;
    // The destination centre t + ½ scaled by s.Count / d.Count, done as (2t + 1) · s.Count / (2 ·
    // d.Count) in whole numbers; the product needs 128 bits when both counts are near 2^31.
    // Example: 4 source pixels onto 2 gives t = 0 → 4 / 4 = 1 and t = 1 → 12 / 4 = 3.
    const i64 k = static_cast<i64>(static_cast<i128>(2 * t + 1) * s.Count / (2 * d.Count));
    const i64 sp = s.Back ? s.Start + s.Count - 1 - k : s.Start + k;
    // A sample that falls outside the source leaves the destination pixel as it was rather than
    // clamping to the nearest edge.
    if (sp < 0 || sp >= srcSize) return std::nullopt;
    return sp;
}

Bitmap ModelStretch(const Bitmap& dest, int dx, int dy, int dw, int dh, const Bitmap& src, int sx,
                    int sy, int sw, int sh) {
    // Starting from a copy keeps every uncovered pixel; the source is read separately, so passing
    // the original twice models a stretch of a bitmap onto itself.
    Bitmap out = dest;
    for (int y = 0; y < dest.Height(); ++y) {
        const auto sy0 = Sample(dy, dh, sy, sh, src.Height(), y);
        if (!sy0) continue;
        for (int x = 0; x < dest.Width(); ++x) {
            const auto sx0 = Sample(dx, dw, sx, sw, src.Width(), x);
            if (sx0) out.At(x, y) = src.At(static_cast<int>(*sx0), static_cast<int>(*sy0));
        }
    }
    return out;
}

TEST(Blit, FillRectClipsToTheBitmap) {
    // Rectangles are half-open, right and bottom excluded; the cases lie partly outside, wholly
    // outside, are empty ({4, 4, 4, 5}), inverted ({5, 5, 2, 2}) or span the whole int range.
    const TRect cases[] = {
        {2, 1, 5, 3},   {-3, -3, 2, 2},  {6, 4, 20, 20},
        {-5, 2, 30, 3}, {3, -10, 4, 30}, {0, 0, 8, 6},
        {4, 4, 4, 5},   {9, 0, 12, 6},   {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
        {5, 5, 2, 2},
    };
    for (const TRect& r : cases) {
        Bitmap b(8, 6, kFill);
        FillRect(b, r, 0xff010203u);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool in = x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
                ASSERT_EQ(b.At(x, y), in ? 0xff010203u : kFill)
                    << x << "," << y << " rect " << r.Left << "," << r.Top << "," << r.Right << ","
                    << r.Bottom;
            }
    }
}

TEST(Blit, CopyRectClipsToDestinationAndSource) {
    const Bitmap src = Numbered(6, 5);
    struct Case {
        int X, Y;
        TRect SrcRect;
    };
    // Destination points and source rectangles fall partly or wholly outside either bitmap; the
    // INT_MIN and INT_MAX cases check that clipping arithmetic does not overflow.
    const Case cases[] = {
        {0, 0, {0, 0, 6, 5}},       {2, 1, {0, 0, 6, 5}},
        {-3, -2, {0, 0, 6, 5}},     {5, 4, {0, 0, 6, 5}},
        {1, 1, {-2, -1, 3, 3}},     {0, 0, {4, 3, 10, 9}},
        {-1, 2, {1, 1, 5, 4}},      {9, 0, {0, 0, 6, 5}},
        {0, -5, {0, 0, 6, 5}},      {2, 2, {3, 3, 3, 4}},
        {0, 0, {7, 0, 9, 5}},       {INT_MAX, INT_MAX, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}},
        {INT_MIN, 0, {0, 0, 6, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.X << "," << c.Y);
        Bitmap dest(7, 6, kFill);
        CopyRect(dest, c.X, c.Y, src, c.SrcRect);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 7; ++x) {
                // Computed in 64 bits because x − INT_MIN overflows an int; a pixel is drawn only
                // when its source lies both inside SrcRect and inside the 6 × 5 source.
                const i64 sx = static_cast<i64>(x) - c.X + c.SrcRect.Left;
                const i64 sy = static_cast<i64>(y) - c.Y + c.SrcRect.Top;
                const bool in = sx >= c.SrcRect.Left && sx < c.SrcRect.Right &&
                                sy >= c.SrcRect.Top && sy < c.SrcRect.Bottom && sx >= 0 && sx < 6 &&
                                sy >= 0 && sy < 5;
                ASSERT_EQ(dest.At(x, y),
                          in ? src.At(static_cast<int>(sx), static_cast<int>(sy)) : kFill)
                    << x << "," << y;
            }
    }
}

TEST(Blit, DrawBitmapIsCopyRectOfTheWholeSource) {
    const Bitmap src = Numbered(4, 3);
    for (const auto& [x, y] : {std::pair{0, 0}, {-2, 1}, {3, -1}, {5, 4}}) {
        Bitmap a(6, 5, kFill), b(6, 5, kFill);
        DrawBitmap(a, x, y, src);
        // Bounds() is the whole source rectangle, so the two destinations must come out identical.
        CopyRect(b, x, y, src, src.Bounds());
        EXPECT_EQ(a, b);
    }
}

TEST(Blit, OverlappingCopyWithinOneBitmapReadsTheOriginal) {
    for (const auto& [x, y] : {std::pair{2, 1}, {-2, -1}, {1, 0}, {0, 1}, {-1, 2}, {3, -2}}) {
        Bitmap b = Numbered(9, 8);
        const Bitmap original = b;
        // Source and destination rectangles overlap within b, shifted in every direction; the
        // result must equal copying from an untouched copy, whatever order the rows and columns
        // are walked in.
        CopyRect(b, x + 1, y + 1, b, {1, 1, 7, 6});
        Bitmap expected = original;
        CopyRect(expected, x + 1, y + 1, original, {1, 1, 7, 6});
        EXPECT_EQ(b, expected) << x << "," << y;
    }
}

TEST(Blit, StretchSamplesAtDestinationPixelCentres) {
    // Each destination pixel takes the one source pixel under its centre, rounded down, never a
    // blend; for 3 → 7 the centres (2t + 1) · 3 / 14 give 0, 0, 1, 1, 1, 2, 2.
    const Bitmap src = Numbered(4, 1);
    struct Case {
        int Dx, Dw, Sx, Sw;
        const char* Row; // 10 destination pixels
    };
    const Case cases[] = {
        {0, 4, 0, 4, "abcd......"},  // 1:1
        {0, 8, 0, 4, "aabbccdd.."},  // up ×2
        {0, 2, 0, 4, "bd........"},  // down ×2: centres ½ and 1½ land on 1 and 3
        {1, 7, 0, 3, ".aabbbcc.."},  // 3 → 7
        {0, 3, 0, 4, "acd......."},  // 4 → 3: centres at 0.67, 2, 3.33
        {2, 1, 0, 4, "..c......."},  // 4 → 1: the centre is 2
        {0, 10, 1, 2, "bbbbbccccc"}, // a part of the source
        {7, 6, 0, 4, ".......abb"},  // cut at the right edge: centres at ⅓, 1, 1⅔
        {-4, 8, 0, 4, "ccdd......"}, // cut at the left edge
    };
    for (const Case& c : cases) {
        Bitmap dest(10, 1, kFill);
        StretchCopy(dest, c.Dx, 0, c.Dw, 1, src, c.Sx, 0, c.Sw, 1);
        EXPECT_EQ(RowText(dest, 0, kFill), c.Row)
            << c.Dx << "," << c.Dw << " from " << c.Sx << "," << c.Sw;
    }
}

TEST(Blit, NegativeExtentsMirrorWithinTheEdgesOnePixelInside) {
    const Bitmap src = Numbered(4, 1);
    struct Case {
        int Dx, Dw, Sx, Sw;
        const char* Row;
    };
    // For {9, −10}: the run starts at 9 − 10 + 1 = 0 with 8 pixels, and pixel 0 is last in drawing
    // order, t = 7, sampling 15 · 4 / 16 = 3, so the row starts with d.
    const Case cases[] = {
        {6, -6, 0, 4, ".dcba....."}, // covers 6 − 6 + 1 .. 6 − 2 = 1 .. 4
        {9, -10, 0, 4, "ddccbbaa.."},
        {0, 4, 5, -6, "dcba......"},  // a mirrored source: pixels 0 .. 3 backward
        {0, 4, 4, -6, "cba......."},  // source pixels −1 .. 2 backward: −1 lies outside
        {5, -6, 5, -6, "abcd......"}, // both mirrored: not mirrored
        {3, -2, 0, 4, ".........."},  // |extent| 2 covers nothing
        {3, -1, 0, 4, ".........."},
        {0, 4, 3, -2, ".........."},
    };
    for (const Case& c : cases) {
        Bitmap dest(10, 1, kFill);
        StretchCopy(dest, c.Dx, 0, c.Dw, 1, src, c.Sx, 0, c.Sw, 1);
        EXPECT_EQ(RowText(dest, 0, kFill), c.Row)
            << c.Dx << "," << c.Dw << " from " << c.Sx << "," << c.Sw;
    }
}

TEST(Blit, FlippedRectangleLandsOnTheSamePixelsMirrored) {
    // Mirroring a destination rectangle (L, T, R, B) by exchanging its edges and moving each one
    // pixel outward must cover exactly (L, T, R, B), mirrored, at any scale.
    const Bitmap src = Numbered(16, 16);
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> coord(0, 20);
    for (int round = 0; round < 200; ++round) {
        int l = coord(rng), r = coord(rng), t = coord(rng), b = coord(rng);
        if (l > r) std::swap(l, r);
        if (t > b) std::swap(t, b);
        const TRect s{1, 2, 2 + coord(rng) / 2, 3 + coord(rng) / 3};
        Bitmap plain(20, 20, kFill), flipX(20, 20, kFill), flipY(20, 20, kFill),
            flipXY(20, 20, kFill);
        StretchRect(plain, {l, t, r, b}, src, s);
        // A flipped rectangle {r + 1, t, l − 1, b} has width l − r − 2, which under the
        // negative-extent rule covers l to r − 1 again; when l = r it becomes −2 and still covers
        // nothing, like the plain one.
        StretchRect(flipX, {r + 1, t, l - 1, b}, src, s);
        StretchRect(flipY, {l, b + 1, r, t - 1}, src, s);
        StretchRect(flipXY, {r + 1, b + 1, l - 1, t - 1}, src, s);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                const bool in = x >= l && x < r && y >= t && y < b;
                // mx and my mirror x and y inside the rectangle, so column l maps to r − 1 and row
                // t to b − 1.
                const int mx = l + r - 1 - x, my = t + b - 1 - y;
                const auto at = [](const Bitmap& bm, int px, int py) {
                    return px >= 0 && px < 20 && py >= 0 && py < 20 ? bm.At(px, py) : kFill;
                };
                ASSERT_EQ(plain.At(x, y) != kFill, in) << "round " << round;
                ASSERT_EQ(flipX.At(x, y), in ? at(plain, mx, y) : kFill) << "round " << round;
                ASSERT_EQ(flipY.At(x, y), in ? at(plain, x, my) : kFill) << "round " << round;
                ASSERT_EQ(flipXY.At(x, y), in ? at(plain, mx, my) : kFill) << "round " << round;
            }
    }
}

TEST(Blit, StretchCopyMatchesTheReferenceEverywhere) {
    std::mt19937 rng(123);
    // Positions and extents let copies land partly off both bitmaps, mirror on either axis, or
    // have extents of 0, −1 and −2; the source values are halved to stay nearer the small sources.
    std::uniform_int_distribution<int> size(1, 12);
    std::uniform_int_distribution<int> pos(-14, 26);
    std::uniform_int_distribution<int> ext(-30, 30);
    for (int round = 0; round < 3000; ++round) {
        const Bitmap src = Numbered(size(rng), size(rng));
        const Bitmap start(size(rng) + 4, size(rng) + 4, kFill);
        const int dx = pos(rng), dy = pos(rng), dw = ext(rng), dh = ext(rng);
        const int sx = pos(rng) / 2, sy = pos(rng) / 2, sw = ext(rng) / 2, sh = ext(rng) / 2;
        Bitmap dest = start;
        StretchCopy(dest, dx, dy, dw, dh, src, sx, sy, sw, sh);
        ASSERT_EQ(dest, ModelStretch(start, dx, dy, dw, dh, src, sx, sy, sw, sh))
            << "round " << round << ": " << dx << "," << dy << "," << dw << "," << dh << " from "
            << sx << "," << sy << "," << sw << "," << sh;
    }
}

TEST(Blit, RowByRowStretchesMatchTheWholeStretch) {
    // Effects moving a picture one row at a time repeat the same columns call after call, with
    // other stretches (and mirrored copies onto itself) in between.
    const Bitmap src = Numbered(30, 12);
    const Bitmap start(25, 12, kFill);
    Bitmap rows = start;
    // One StretchColumns is handed to every call, with calls of other geometry in between; the
    // result must still equal a single whole stretch, so nothing it keeps may carry from one
    // call's columns into another's.
    StretchColumns columns;
    for (int y = 0; y < 12; ++y) {
        StretchCopy(rows, -3, y, 29, 1, src, 2, y, 27, 1, &columns);
        Bitmap other = Numbered(7, 3);
        // A mirrored stretch of other onto itself, with different columns, between the two calls
        // for the same row.
        StretchCopy(other, 8, 0, -10, 3, other, 0, 0, 7, 3, &columns); // other columns between
        StretchCopy(rows, -3, y, 29, 1, src, 2, y, 27, 1, &columns);   // same columns again
    }
    // One source row per destination row, 12 times, must equal stretching all 12 rows at once.
    EXPECT_EQ(rows, ModelStretch(start, -3, 0, 29, 12, src, 2, 0, 27, 12));
}

TEST(Blit, StretchClipsAtAllFourEdges) {
    const Bitmap src = Numbered(16, 16);
    struct Case {
        int Dx, Dy, Dw, Dh;
    };
    // Rectangles hanging off each edge, covering the whole bitmap, mirrored past it, or lying
    // wholly outside.
    const Case cases[] = {
        {-10, 2, 30, 5},      {3, -10, 5, 30},    {20, 2, 30, 5},  {3, 20, 5, 30},
        {-50, -50, 200, 200}, {40, 40, -60, -60}, {-30, 0, 10, 5}, {0, 31, 10, 5},
    };
    for (const Case& c : cases) {
        const Bitmap start(32, 32, kFill);
        Bitmap dest = start;
        StretchCopy(dest, c.Dx, c.Dy, c.Dw, c.Dh, src, 0, 0, 16, 16);
        EXPECT_EQ(dest, ModelStretch(start, c.Dx, c.Dy, c.Dw, c.Dh, src, 0, 0, 16, 16))
            << c.Dx << "," << c.Dy << "," << c.Dw << "," << c.Dh;
    }
}

TEST(Blit, ZeroAndTooSmallExtentsDrawNothing) {
    const Bitmap src = Numbered(5, 5);
    struct Case {
        int Dw, Dh, Sw, Sh;
    };
    // Extents 0, −1 and −2 cover nothing on either axis, for the destination and the source alike.
    const Case cases[] = {{0, 5, 5, 5},  {5, 0, 5, 5},  {5, 5, 0, 5},  {5, 5, 5, 0},  {-1, 5, 5, 5},
                          {-2, 5, 5, 5}, {5, -2, 5, 5}, {5, 5, -2, 5}, {5, 5, 5, -1}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        Bitmap dest(8, 8, kFill);
        StretchCopy(dest, 3, 3, c.Dw, c.Dh, src, 2, 2, c.Sw, c.Sh);
        EXPECT_EQ(dest, Bitmap(8, 8, kFill)) << c.Dw << "," << c.Dh << "," << c.Sw << "," << c.Sh;
    }
    Bitmap dest(8, 8, kFill);
    // An empty source or an empty destination must be accepted and change nothing.
    StretchCopy(dest, 0, 0, 8, 8, Bitmap(), 0, 0, 5, 5);
    EXPECT_EQ(dest, Bitmap(8, 8, kFill));
    Bitmap empty;
    StretchCopy(empty, 0, 0, 8, 8, src, 0, 0, 5, 5); // nothing to draw on
    EXPECT_TRUE(empty.Empty());
}

TEST(Blit, ExtremeExtentsNeitherOverflowNorMisplace) {
    const Bitmap src = Numbered(4, 4);
    const Bitmap start(6, 6, kFill);
    struct Case {
        int Dx, Dy, Dw, Dh, Sx, Sy, Sw, Sh;
    };
    // The model works in 64 and 128 bits, so it gives the answer the routine must reach without
    // overflow at INT_MIN, INT_MAX and two-billion-pixel extents.
    const Case cases[] = {
        {0, 0, INT_MAX, INT_MAX, 0, 0, 4, 4},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, 4, 4},
        {INT_MAX, INT_MAX, INT_MIN, INT_MIN, 0, 0, 4, 4},
        {0, 0, 6, 6, INT_MIN, INT_MIN, INT_MAX, INT_MAX},
        {0, 0, 6, 6, 0, 0, INT_MAX, 4},
        {-1'000'000'000, 0, 2'000'000'000, 6, 0, 0, 4, 4},
    };
    for (const Case& c : cases) {
        Bitmap dest = start;
        StretchCopy(dest, c.Dx, c.Dy, c.Dw, c.Dh, src, c.Sx, c.Sy, c.Sw, c.Sh);
        EXPECT_EQ(dest, ModelStretch(start, c.Dx, c.Dy, c.Dw, c.Dh, src, c.Sx, c.Sy, c.Sw, c.Sh));
    }
    // Rectangles whose extents do not fit an int.
    Bitmap dest = start;
    // Right − Left here is 2^32 − 1, too large for an int, yet the result must stay well placed.
    StretchRect(dest, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, src, {0, 0, 4, 4});
    EXPECT_EQ(dest, Bitmap(6, 6, src.At(2, 2))); // the bitmap sits in the middle of the rectangle
    dest = start; // the bitmap's pixels sample the huge source only outside the 4 × 4 picture
    StretchRect(dest, {0, 0, 6, 6}, src, {INT_MIN, INT_MIN, INT_MAX, INT_MAX});
    EXPECT_EQ(dest, start);
}

TEST(Blit, TinyAndElongatedBitmaps) {
    const Bitmap dot(1, 1, 0xff123456u);
    Bitmap screen(50, 30, kFill);
    StretchCopy(screen, 0, 0, 50, 30, dot, 0, 0, 1, 1);
    EXPECT_EQ(screen, Bitmap(50, 30, 0xff123456u));

    // A 1 × 4000 column squeezed into 10 rows: row y samples the centre of its 400-row band, (2y +
    // 1) · 4000 / 20 = 400y + 200.
    const Bitmap column = Numbered(1, 4000);
    Bitmap small(3, 10, kFill);
    StretchCopy(small, 0, 0, 3, 10, column, 0, 0, 1, 4000);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(small.At(x, y), column.At(0, y * 400 + 200));

    Bitmap tall(1, 4000, kFill);
    // dy 4001 with dh −4002 covers rows 4001 − 4002 + 1 = 0 to 3999, all 4000 of them, mirrored.
    StretchCopy(tall, 0, 4001, 1, -4002, column, 0, 0, 1, 4000); // flipped onto itself exactly
    for (int y = 0; y < 4000; ++y) ASSERT_EQ(tall.At(0, y), column.At(0, 3999 - y));

    Bitmap wide(4000, 1, kFill);
    // All 4000 rows collapse into one, sampled at 1 · 4000 / 2 = 2000.
    StretchCopy(wide, 0, 0, 4000, 1, column, 0, 0, 1, 4000);
    EXPECT_EQ(wide.At(0, 0), column.At(0, 2000)); // one row sampled at its centre
    EXPECT_EQ(wide.At(3999, 0), column.At(0, 2000));

    Bitmap one(1, 1, kFill);
    StretchCopy(one, 0, 0, 1, 1, column, 0, 0, 1, 4000);
    EXPECT_EQ(one.At(0, 0), column.At(0, 2000));
    // Drawn at y = −3999, only the column's last row lands on the single pixel.
    DrawBitmap(one, 0, -3999, column);
    EXPECT_EQ(one.At(0, 0), column.At(0, 3999));
}

TEST(Blit, StretchFromABitmapOntoItselfReadsTheOriginal) {
    std::mt19937 rng(8);
    std::uniform_int_distribution<int> pos(-4, 16);
    std::uniform_int_distribution<int> ext(-20, 20);
    for (int round = 0; round < 500; ++round) {
        Bitmap b = Numbered(14, 12);
        const Bitmap original = b;
        const int dx = pos(rng), dy = pos(rng), dw = ext(rng), dh = ext(rng);
        const int sx = pos(rng), sy = pos(rng), sw = ext(rng), sh = ext(rng);
        // b is both source and destination while the model reads a copy taken beforehand, so the
        // routine must read original pixels even where its output has already overwritten them.
        StretchCopy(b, dx, dy, dw, dh, b, sx, sy, sw, sh);
        ASSERT_EQ(b, ModelStretch(original, dx, dy, dw, dh, original, sx, sy, sw, sh))
            << "round " << round;
    }
}

TEST(Blit, DrawThroughRegionChangesExactlyThePixelsInside) {
    std::mt19937 rng(31);
    std::uniform_int_distribution<int> coord(-6, 26);
    for (int round = 0; round < 300; ++round) {
        const Bitmap src = Numbered(std::uniform_int_distribution<int>(1, 22)(rng),
                                    std::uniform_int_distribution<int>(1, 22)(rng));
        const Bitmap start(std::uniform_int_distribution<int>(1, 22)(rng),
                           std::uniform_int_distribution<int>(1, 22)(rng), kFill);
        // Between 0 and 30 rectangles that may be empty, overlap or reach past every edge; every
        // third round adds a triangle so that polygon regions are covered too.
        std::vector<TRect> rects(
            static_cast<std::size_t>(std::uniform_int_distribution<int>(0, 30)(rng)));
        for (TRect& r : rects) {
            const int x = coord(rng), y = coord(rng);
            r = {x, y, x + std::uniform_int_distribution<int>(0, 21)(rng),
                 y + std::uniform_int_distribution<int>(0, 9)(rng)};
        }
        Region clip = Region::FromRects(rects);
        if (round % 3 == 0)
            clip.Union(Region::FromPolygon(std::vector<TPoint>{
                {coord(rng), coord(rng)}, {coord(rng), coord(rng)}, {coord(rng), coord(rng)}}));
        Bitmap dest = start;
        // The source is drawn at the same coordinates, so only pixels inside the region and inside
        // both bitmaps may change.
        DrawThroughRegion(dest, src, clip);
        for (int y = 0; y < dest.Height(); ++y)
            for (int x = 0; x < dest.Width(); ++x) {
                const bool in = clip.Contains(x, y) && x < src.Width() && y < src.Height();
                ASSERT_EQ(dest.At(x, y), in ? src.At(x, y) : kFill)
                    << "round " << round << " at " << x << "," << y;
            }
    }
}

// The change between two regions against its definition, pixel by pixel, over seeded random
// regions that reach outside the bitmaps, touch, nest, or are empty, and bitmaps of unequal
// sizes: inside where only now holds, outside where only before holds, else untouched.
TEST(Blit, DrawRegionChangeDrawsExactlyTheDifference) {
    std::mt19937 rng(47);
    std::uniform_int_distribution<int> coord(-6, 26);
    const auto randomRegion = [&] {
        std::vector<TRect> rects(
            static_cast<std::size_t>(std::uniform_int_distribution<int>(0, 25)(rng)));
        for (TRect& r : rects) {
            const int x = coord(rng), y = coord(rng);
            r = {x, y, x + std::uniform_int_distribution<int>(0, 21)(rng),
                 y + std::uniform_int_distribution<int>(0, 9)(rng)};
        }
        return Region::FromRects(rects);
    };
    const auto size = [&] { return std::uniform_int_distribution<int>(1, 22)(rng); };
    for (int round = 0; round < 400; ++round) {
        const Bitmap inside = Numbered(size(), size());
        const Bitmap outside = Numbered(size(), size(), 0xff800000u);
        const Region before = randomRegion();
        // Every fourth round now contains before, so pixels only gain; the other rounds pair
        // unrelated regions.
        Region now = round % 4 == 0 ? before : randomRegion();
        if (round % 4 == 0) now.Union(randomRegion()); // a reveal: now grows out of before
        Bitmap dest(size(), size(), kFill);
        ChangeArea area;
        DrawRegionChange(dest, inside, outside, before, now, &area);
        const std::vector<TRect> changed = area.Take();
        // Only the area all three bitmaps share can change: for widths 5, 9 and 7 that is 5
        // columns.
        const int w = std::min({inside.Width(), outside.Width(), dest.Width()});
        const int h = std::min({inside.Height(), outside.Height(), dest.Height()});
        // Reported rectangles must be non-empty and inside the shared area; they may cover
        // unchanged pixels, but every changed pixel must lie in at least one of them.
        for (const TRect& r : changed)
            ASSERT_TRUE(r.Left >= 0 && r.Top >= 0 && r.Right <= w && r.Bottom <= h &&
                        !IsRectEmpty(r))
                << "round " << round;
        for (int y = 0; y < dest.Height(); ++y)
            for (int x = 0; x < dest.Width(); ++x) {
                const bool covered = x < w && y < h;
                const bool was = before.Contains(x, y), is = now.Contains(x, y);
                const Pixel expected = !covered || was == is ? kFill
                                       : is                  ? inside.At(x, y)
                                                             : outside.At(x, y);
                ASSERT_EQ(dest.At(x, y), expected) << "round " << round << " at " << x << "," << y;
                if (expected != kFill) {
                    ASSERT_TRUE(std::any_of(changed.begin(), changed.end(),
                                            [&](const TRect& r) { return PointInRect(r, x, y); }))
                        << "round " << round << ": " << x << "," << y << " changed, not reported";
                }
            }
    }
}

// A frame too big for the caches is written partly past them: spans of every width and every
// alignment to a cache line, grids whose bands repeat from one region to the other, and bands
// that differ only after a long alike start must still change exactly the difference.
TEST(Blit, DrawRegionChangeOfAFrameWrittenPastTheCaches) {
    constexpr int kWidth = 4096, kHeight = 1024; // 16 MB: the frame streams
    std::mt19937 rng(11);
    const Bitmap inside = Numbered(kWidth, kHeight);
    const Bitmap outside = Numbered(kWidth, kHeight, 0xff800000u);
    // grid holds 5 × 5 squares every 10 pixels; grown adds one bar per square row from a random
    // column, 5 + y % 300 wide and cut at the right edge; scattered adds 3000 rectangles that can
    // cross the left, top and bottom edges.
    RegionBuilder grid, grown, scattered;
    for (int y = 0; y < kHeight; y += 10) {
        for (int x = 0; x < kWidth; x += 10) grid.Add({x, y, x + 5, y + 5});
        const int from = std::uniform_int_distribution<int>(0, kWidth - 1)(rng);
        grown.Add({from, y, std::min(kWidth, from + 5 + y % 300), y + 5});
    }
    for (int i = 0; i < 3000; ++i) {
        const int x = std::uniform_int_distribution<int>(-20, kWidth)(rng);
        const int y = std::uniform_int_distribution<int>(-3, kHeight)(rng);
        scattered.Add({x, y, x + std::uniform_int_distribution<int>(1, 300)(rng),
                       y + std::uniform_int_distribution<int>(1, 12)(rng)});
    }
    const Region bars = grid.Build();
    Region barsGrown = bars;
    barsGrown.Union(grown.Build());
    Region barsScattered = bars;
    barsScattered.Union(scattered.Build());
    const std::pair<const Region*, const Region*> cases[] = {
        {&bars, &barsGrown}, {&barsGrown, &bars}, {&bars, &barsScattered}, {&barsScattered, &bars}};
    for (std::size_t c = 0; c < std::size(cases); ++c) {
        const auto [before, now] = cases[c];
        Bitmap dest(kWidth, kHeight, kFill);
        Bitmap expected = dest;
        // The expectation is built from DrawThroughRegion alone: inside through now minus before,
        // outside through before minus now.
        Region gained = *now, lost = *before;
        gained.Subtract(*before);
        lost.Subtract(*now);
        DrawThroughRegion(expected, inside, gained);
        DrawThroughRegion(expected, outside, lost);
        DrawRegionChange(dest, inside, outside, *before, *now);
        // Whole rows are compared with std::equal instead of one assertion per pixel over 4
        // million pixels, and a failure still names the case and row.
        for (int y = 0; y < kHeight; ++y)
            ASSERT_TRUE(std::equal(dest.Row(y), dest.Row(y) + kWidth, expected.Row(y)))
                << "case " << c << " row " << y;
    }
}

TEST(Blit, DrawThroughBarRegions) {
    // The bar styles' shapes: full-width rows (copied as blocks), narrow columns, both.
    const Bitmap src = Numbered(40, 30);
    RegionBuilder rows, columns;
    // Row bars run past both sides of the 40-pixel source, column bars past its top and bottom.
    for (int y = -5; y < 35; y += 10) rows.Add({-3, y, 45, y + 5});
    for (int x = 0; x < 40; x += 10) columns.Add({x, -2, x + 5, 33});
    Region both = rows.Build();
    both.Union(columns.Build());
    for (const Region& r : {rows.Build(), columns.Build(), both}) {
        // Destination widths one less than, equal to and one more than the source check the right
        // edge: no column past 39 is drawn.
        for (const int destWidth : {40, 41, 39}) {
            Bitmap dest(destWidth, 30, kFill);
            DrawThroughRegion(dest, src, r);
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < destWidth; ++x)
                    ASSERT_EQ(dest.At(x, y), r.Contains(x, y) && x < 40 ? src.At(x, y) : kFill)
                        << x << "," << y << " width " << destWidth;
        }
    }
}

TEST(Blit, DrawThroughEmptyOrMovedFromRegionChangesNothing) {
    const Bitmap src = Numbered(5, 5);
    Bitmap dest(5, 5, kFill);
    DrawThroughRegion(dest, src, Region());
    Region gone({0, 0, 5, 5});
    Region taker = std::move(gone);
    // A moved-from region is expected to act as empty and draw nothing.
    DrawThroughRegion(dest, src, gone); // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(dest, Bitmap(5, 5, kFill));
    DrawThroughRegion(dest, src, taker);
    // The whole 5 × 5 region then copies all of src.
    EXPECT_EQ(dest, src);
}

TEST(Blit, TileRepeatsFromTheRectanglesCorner) {
    const Bitmap tile = Numbered(3, 2);
    const TRect cases[] = {{0, 0, 10, 7},    {2, 1, 9, 6}, {-4, -3, 8, 5}, {5, 5, 30, 30},
                           {-100, -7, 3, 3}, {4, 4, 4, 9}, {12, 0, 20, 3}};
    for (const TRect& r : cases) {
        Bitmap dest(10, 7, kFill);
        TileBitmap(dest, r, tile);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 10; ++x) {
                const bool in = x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
                // The tile is anchored at the rectangle's top-left corner, not the bitmap origin:
                // for {−4, −3, …}, pixel x = 0 takes tile column 4 % 3 = 1.
                const int tx = ((x - r.Left) % 3 + 3) % 3, ty = ((y - r.Top) % 2 + 2) % 2;
                ASSERT_EQ(dest.At(x, y), in ? tile.At(tx, ty) : kFill)
                    << x << "," << y << " rect " << r.Left << "," << r.Top;
            }
    }
    Bitmap dest(4, 4, kFill);
    // An empty tile draws nothing.
    TileBitmap(dest, {0, 0, 4, 4}, Bitmap());
    EXPECT_EQ(dest, Bitmap(4, 4, kFill));
    Bitmap self = Numbered(3, 3);
    const Bitmap before = self;
    // Tiling a bitmap with itself must read pixels as they were before the call: (2, 2) gets the
    // old (1, 1), not the old (0, 0) just written at (1, 1).
    TileBitmap(self, {1, 1, 3, 3}, self);
    EXPECT_EQ(self.At(1, 1), before.At(0, 0));
    EXPECT_EQ(self.At(2, 2), before.At(1, 1));
}

} // namespace
} // namespace imagesaver
