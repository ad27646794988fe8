#include <gtest/gtest.h>

#include <functional>

#include "TestPictures.h"
#include "effects/Effect.h"
#include "frames/ProgressExtents.h"
#include "platform/Blit.h"

namespace imagesaver {
namespace {

using test::NewPixel;
using test::OldPixel;

Bitmap Frame(int number, int w, int h, int progress, int step = 4) {
    Bitmap dest = test::OldPicture(w, h);
    Effects(number).Proc(dest, test::NewPicture(w, h), {0, 0, w, h}, step, progress);
    return dest;
}

Bitmap Expected(int w, int h, const std::function<Pixel(int, int)>& pixel) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.At(x, y) = pixel(x, y);
    return b;
}

struct WorkedCase {
    const char* what;
    int number, progress;
    std::function<Pixel(int, int)> pixel; // on a 640 × 480 picture
};

// The one-pass form draws the bytes of the outgoing image followed by the effect, whatever the
// frame buffer held, at every progress, step and awkward size.
TEST(PushEffects, TheOnePassFormDrawsTheSameFrames) {
    const struct { int w, h; } sizes[] = {{1, 1}, {7, 5}, {64, 33}, {33, 64}};
    for (int number = 128; number <= 135; ++number) {
        ASSERT_NE(Effects(number).Composed, nullptr) << number;
        for (const auto& size : sizes)
            for (const int step : {1, 4, 7})
                for (int progress = 1; progress < 100; ++progress) {
                    const Bitmap expected = Frame(number, size.w, size.h, progress, step);
                    Bitmap dest(size.w, size.h, 0x12345678u); // stale contents
                    Effects(number).Composed(dest, test::OldPicture(size.w, size.h),
                                             test::NewPicture(size.w, size.h),
                                             {0, 0, size.w, size.h}, step, progress);
                    ASSERT_TRUE(dest == expected)
                        << number << " at " << progress << ", step " << step << ", " << size.w
                        << "x" << size.h << ": " << test::FirstDifference(dest, expected);
                }
    }
}

TEST(PushEffects, WorkedValues) {
    const WorkedCase cases[] = {
        // X = 320: the right half of the incoming picture on the left, the left half of the
        // outgoing image on the right.
        {"push right at 50", 128, 50,
         [](int x, int y) { return x < 320 ? NewPixel(x + 320, y) : OldPixel(x - 320, y); }},
        {"push left at 50", 129, 50,
         [](int x, int y) { return x < 320 ? OldPixel(x + 320, y) : NewPixel(x - 320, y); }},
        // The whole outgoing image squeezed to 320 × 480 at the left, sampled at the centres of
        // the destination pixels (column 2x + 1); the left half of the incoming picture right.
        {"push and squeeze left at 50", 131, 50,
         [](int x, int y) { return x < 320 ? OldPixel(2 * x + 1, y) : NewPixel(x - 320, y); }},
        {"push and squeeze right at 50", 130, 50,
         [](int x, int y) {
             return x < 320 ? NewPixel(x + 320, y) : OldPixel(2 * (x - 320) + 1, y);
         }},
        // Y = 5: the outgoing image down by 5 rows, the bottom 5 rows of the incoming on top.
        {"push down at 1", 132, 1,
         [](int x, int y) { return y < 5 ? NewPixel(x, y + 475) : OldPixel(x, y - 5); }},
        {"push up at 1", 133, 1,
         [](int x, int y) { return y < 475 ? OldPixel(x, y + 5) : NewPixel(x, y - 475); }},
        {"push and sqeeze down at 50", 134, 50,
         [](int x, int y) {
             return y < 240 ? NewPixel(x, y + 240) : OldPixel(x, 2 * (y - 240) + 1);
         }},
        {"push and sqeeze up at 50", 135, 50,
         [](int x, int y) { return y < 240 ? OldPixel(x, 2 * y + 1) : NewPixel(x, y - 240); }},
    };
    for (const auto& c : cases)
        EXPECT_EQ(test::FirstDifference(Frame(c.number, 640, 480, c.progress),
                                        Expected(640, 480, c.pixel)),
                  "")
            << c.what;
}

// The two copies of the table, made naively: the first from an untouched copy of the outgoing
// image, the second from the incoming picture.
struct Copies {
    TRect moveTo, moveFrom, enterTo, enterFrom;
};
Copies TableCopies(int number, int W, int H, int X, int Y) {
    switch (number) {
    case 128: return {{X, 0, W, H}, {0, 0, W - X, H}, {0, 0, X, H}, {W - X, 0, W, H}};
    case 129: return {{0, 0, W - X, H}, {X, 0, W, H}, {W - X, 0, W, H}, {0, 0, X, H}};
    case 130: return {{X, 0, W, H}, {0, 0, W, H}, {0, 0, X, H}, {W - X, 0, W, H}};
    case 131: return {{0, 0, W - X, H}, {0, 0, W, H}, {W - X, 0, W, H}, {0, 0, X, H}};
    case 132: return {{0, Y, W, H}, {0, 0, W, H - Y}, {0, 0, W, Y}, {0, H - Y, W, H}};
    case 133: return {{0, 0, W, H - Y}, {0, Y, W, H}, {0, H - Y, W, H}, {0, 0, W, Y}};
    case 134: return {{0, Y, W, H}, {0, 0, W, H}, {0, 0, W, Y}, {0, H - Y, W, H}};
    default: return {{0, 0, W, H - Y}, {0, 0, W, H}, {0, H - Y, W, H}, {0, 0, W, Y}};
    }
}

TEST(PushEffects, MatchTheTableCopiedThroughASnapshot) {
    const std::pair<int, int> sizes[] = {{640, 480}, {97, 61}, {61, 97},
                                         {3, 200},   {200, 3}, {1, 1}};
    for (auto [w, h] : sizes)
        for (int number = 128; number <= 135; ++number)
            for (int progress : {1, 2, 13, 33, 50, 67, 98, 99}) {
                const auto e = ProgressExtents({0, 0, w, h}, 4, progress);
                const Copies c = TableCopies(number, w, h, e.X, e.Y);
                const Bitmap old = test::OldPicture(w, h), incoming = test::NewPicture(w, h);
                Bitmap want = old;
                StretchRect(want, c.moveTo, old, c.moveFrom);
                StretchRect(want, c.enterTo, incoming, c.enterFrom);
                ASSERT_EQ(test::FirstDifference(Frame(number, w, h, progress), want), "")
                    << number << " at " << progress << " on " << w << "x" << h;
            }
}

TEST(PushEffects, StepDoesNotMatter) {
    for (int number = 128; number <= 135; ++number)
        EXPECT_EQ(Frame(number, 64, 48, 37, 1), Frame(number, 64, 48, 37, 100)) << number;
}

} // namespace
} // namespace imagesaver
