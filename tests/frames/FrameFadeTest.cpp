// The fade's bytes against the literal integer rule, and the pivots against the direct
// per-pixel formula (the fast paths hoist products and bisect the visible span of each row; both
// must stay bit-identical to the formula).

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "FrameTestSupport.h"
#include "frames/Fade.h"
#include "frames/Pivot.h"

namespace imagesaver::test {
namespace {

Bitmap LiteralFade(const Bitmap& from, const Bitmap& to, int p) {
    Bitmap out(from.Width(), from.Height());
    for (int y = 0; y < from.Height(); ++y) {
        for (int x = 0; x < from.Width(); ++x) {
            Pixel result = kOpaque;
            for (int shift : {0, 8, 16}) {
                const int a = static_cast<int>((from.At(x, y) >> shift) & 0xff);
                const int b = static_cast<int>((to.At(x, y) >> shift) & 0xff);
                const int c = (a * (100 - p)) / 100 + (p * b) / 100;
                result |= static_cast<Pixel>(c) << shift;
            }
            out.At(x, y) = result;
        }
    }
    return out;
}

// 257 × 256 pixels cover every pair of byte values on the channels of the two patterns, and an
// odd width exercises the vector loops' tails.
struct EveryBytePair {
    Bitmap From{257, 256};
    Bitmap To{257, 256};
    EveryBytePair() {
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 257; ++x) {
                const Pixel a = static_cast<Pixel>(x & 0xff);
                const Pixel b = static_cast<Pixel>(y);
                From.At(x, y) = kOpaque | a << 16 | b << 8 | (255 - a);
                To.At(x, y) = kOpaque | b << 16 | a << 8 | (255 - b);
            }
        }
    }
};

constexpr FadeVectors kEveryKernel[] = {FadeVectors::Widest, FadeVectors::Portable,
                                        FadeVectors::Streaming};

TEST(FrameFade, EveryProgressMatchesTheLiteralRule) {
    const EveryBytePair pairs;
    const Bitmap& from = pairs.From;
    const Bitmap& to = pairs.To;
    for (const FadeVectors vectors : kEveryKernel) {
        for (int p = 0; p <= 100; ++p) {
            Bitmap out(257, 256, 0);
            BlendImages(out, from, to, p, nullptr, vectors);
            ASSERT_TRUE(out == LiteralFade(from, to, p)) << "progress " << p;
            Bitmap inPlace = from;
            BlendImages(inPlace, inPlace, to, p, nullptr, vectors);
            ASSERT_TRUE(inPlace == out) << "progress " << p;
        }
    }
}

// A rectangle of the pictures blended into a view of part of a wider image (a window's rows lie
// further apart than the frame is wide): exactly the target's pixels change, each by the rule,
// from every alignment of the rows' start.
TEST(FrameFade, RectangleIntoAViewOfAWiderImage) {
    const EveryBytePair pairs;
    const TRect source{3, 5, 240, 250};
    for (const FadeVectors vectors : kEveryKernel) {
        for (int x : {0, 1, 5}) {
            for (int p : {1, 37, 50, 99}) {
                Bitmap window(300, 260, 0x12345678u);
                const BitmapView view = BitmapView(window).Part({x, 2, 300, 260});
                BlendRect(view, 7, 1, pairs.From, pairs.To, source, p, nullptr, vectors);
                const Bitmap expected = LiteralFade(pairs.From, pairs.To, p);
                for (int y = 0; y < window.Height(); ++y) {
                    for (int wx = 0; wx < window.Width(); ++wx) {
                        const int sx = wx - x - 7 + source.Left;
                        const int sy = y - 3 + source.Top;
                        const bool inside = sx >= source.Left && sx < source.Right &&
                                            sy >= source.Top && sy < source.Bottom;
                        ASSERT_EQ(window.At(wx, y), inside ? expected.At(sx, sy) : 0x12345678u)
                            << "at " << wx << "," << y << " progress " << p << " offset " << x;
                    }
                }
            }
        }
    }
    Bitmap small(10, 10);
    EXPECT_THROW(BlendRect(small, 0, 0, pairs.From, pairs.To, source, 50), std::out_of_range);
}

TEST(FrameFade, HalfwayTruncatesEachTerm) {
    Transition t(5, 3, 0xffffffffu, 0xffffffffu);
    EXPECT_TRUE(PixelsEqual(t.Frame(118, 50), 0xfffefefeu).Extents() == (TRect{0, 0, 5, 3}));
    Transition observed(5, 3, 0xffffffffu, 0xffffffffu);
    EXPECT_TRUE(observed.Frame(118, 50, 4, true) == t.Screen);
}

// RotateImage written out per pixel with the library's rounding.
Bitmap DirectPivot(const Bitmap& oldImage, const Bitmap& newImage, int cx, int cy, int p) {
    Bitmap out = oldImage;
    const double a = (100 - p) * std::numbers::pi / 200;
    const double s = std::sin(a);
    const double c = std::cos(a);
    for (int y = 0; y < newImage.Height(); ++y) {
        for (int x = 0; x < newImage.Width(); ++x) {
            const double dx = x - cx;
            const double dy = y - cy;
            const int sx = cx + static_cast<int>(std::nearbyint(dx * c - dy * s));
            const int sy = cy + static_cast<int>(std::nearbyint(dx * s + dy * c));
            if (sx >= 0 && sx < out.Width() && sy >= 0 && sy < out.Height())
                out.At(x, y) = newImage.At(sx, sy);
        }
    }
    return out;
}

TEST(FramePivot, MatchesTheDirectFormula) {
    struct Size {
        int W, H;
    };
    for (Size sz : {Size{37, 23}, Size{23, 37}, Size{64, 64}, Size{1, 9}, Size{301, 3}}) {
        const Bitmap oldImage = Pattern(sz.W, sz.H, 1);
        const Bitmap newImage = Pattern(sz.W, sz.H, 2);
        for (int style = 119; style <= 122; ++style) {
            const int cx = style >= 121 ? sz.W : -1;
            const int cy = style == 120 || style == 122 ? sz.H : -1;
            for (int p = 0; p <= 100; ++p) {
                const Bitmap expected = DirectPivot(oldImage, newImage, cx, cy, p);
                for (bool observe : {false, true}) {
                    Transition t(oldImage, newImage);
                    ASSERT_TRUE(t.Frame(style, p, 4, observe) == expected)
                        << "style " << style << " progress " << p << " on " << sz.W << "x" << sz.H;
                }
            }
        }
    }
}

} // namespace
} // namespace imagesaver::test
