#include <gtest/gtest.h>

#include <functional>

#include "TestPictures.h"
#include "effects/Effect.h"

namespace imagesaver {
namespace {

Bitmap Frame(int number, const Bitmap& old, const Bitmap& incoming, int progress, int step = 4) {
    Bitmap dest = old;
    Effects(number).Proc(dest, incoming, {0, 0, old.Width(), old.Height()}, step, progress);
    return dest;
}
Bitmap Frame(int number, int w, int h, int progress, int step = 4) {
    return Frame(number, test::OldPicture(w, h), test::NewPicture(w, h), progress, step);
}

bool In(int v, int lo, int hi) {
    return v >= lo && v < hi;
}

struct WorkedCase {
    const char* what;
    int number;
    std::function<bool(int, int)> shows; // 640 × 480, Step 4, Progress 50
};

TEST(SlatEffects, WorkedValues) {
    auto unevenLeft = [](int x) { return In(x, 0, 160) || In(x, 320, 480); };
    auto unevenRight = [](int x) { return In(x, 480, 640) || In(x, 160, 320); };
    // P = 17, t = 4: bands [17k + 4, 17k + 12) for k = 0..27.
    auto bands = [](int y) { return y < 471 && y % 17 >= 4 && y % 17 < 12; };
    // hx = 11, hy = 8, n = 14, sx = 45, sy = 34: boxes centred on (45c, 34r), c, r = 0..14.
    auto shred = [](int x, int y) {
        const int c = (x + 11) / 45, r = (y + 8) / 34;
        return c <= 14 && r <= 14 && In(x, 45 * c - 11, 45 * c + 11) &&
               In(y, 34 * r - 8, 34 * r + 8);
    };
    const WorkedCase cases[] = {
        // P = 22: slats 11 wide at 0, 22, ..., 638, the last cut at 640.
        {"blind vertically", 136, [](int x, int) { return x % 22 < 11; }},
        // P = 17: bands 8 high at 0, 17, ..., 476.
        {"blind horizontally", 137, [](int, int y) { return y % 17 < 8; }},
        {"uneven blind from left", 138, [=](int x, int) { return unevenLeft(x); }},
        {"uneven blind from right", 139, [=](int x, int) { return unevenRight(x); }},
        {"uneven blind from top", 140, [](int, int y) { return In(y, 0, 120) || In(y, 240, 360); }},
        {"uneven blind from bottom", 141,
         [](int, int y) { return In(y, 360, 480) || In(y, 120, 240); }},
        {"rectangular shred", 142, shred},
        {"rectangles from left", 145, [=](int x, int y) { return bands(y) || unevenLeft(x); }},
        {"rectangles from right", 146, [=](int x, int y) { return bands(y) || unevenRight(x); }},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            test::FirstDifference(Frame(c.number, 640, 480, 50), test::Revealed(640, 480, c.shows)),
            "")
            << c.what;
}

TEST(SlatEffects, ShredWorkedValuesCountBoxes) {
    // 225 whole or cut boxes of 22 × 16: count the revealed pixels inside the picture.
    const Bitmap frame = Frame(142, 640, 480, 50);
    long revealed = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) revealed += (frame.At(x, y) & 0x800000u) != 0;
    // Columns: c = 0 keeps 11 pixels, c = 1..14 keep 22 (c = 14 spans 619..641, cut to 21).
    const long columns = 11 + 13 * 22 + 21;
    // Rows: r = 0 keeps 8, r = 1..13 keep 16, r = 14 spans 468..484, cut to 12.
    const long rows = 8 + 13 * 16 + 12;
    EXPECT_EQ(revealed, columns * rows);
}

Bitmap Transposed(const Bitmap& b) {
    Bitmap t(b.Height(), b.Width());
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) t.At(y, x) = b.At(x, y);
    return t;
}

// Transposing a picture swaps X and Y (and keeps Z), so each vertical effect is the transpose of
// its horizontal twin: this checks the four of them that have no worked values on all sizes.
TEST(SlatEffects, VerticalTwinsAreTransposes) {
    const std::pair<int, int> twins[] = {
        {136, 137}, {138, 140}, {139, 141}, {145, 147}, {146, 148}};
    const std::pair<int, int> sizes[] = {{640, 480}, {97, 61}, {300, 300}, {250, 40}};
    for (auto [w, h] : sizes)
        for (auto [horizontal, vertical] : twins)
            for (int progress : {1, 7, 50, 73, 99})
                for (int step : {1, 4, 6}) {
                    const Bitmap old = test::OldPicture(w, h), incoming = test::NewPicture(w, h);
                    const Bitmap a = Frame(horizontal, old, incoming, progress, step);
                    const Bitmap b =
                        Frame(vertical, Transposed(old), Transposed(incoming), progress, step);
                    ASSERT_EQ(test::FirstDifference(Transposed(b), a), "")
                        << horizontal << "/" << vertical << " at " << progress << " step " << step
                        << " on " << w << "x" << h;
                }
}

TEST(SlatEffects, BlindsWithAnEmptySlatRevealNothingAtProgressOne) {
    // (P · 1) div 100 = 0 for every pitch below 100.
    for (int number : {136, 137, 138, 139, 140, 141})
        EXPECT_EQ(Frame(number, 640, 480, 1), test::OldPicture(640, 480)) << number;
}

TEST(SlatEffects, RectanglesAtProgressOneShowOnlyThinBands) {
    // t = (17 · 1) div 200 = 0: no band; the slats are empty too.
    EXPECT_EQ(Frame(145, 640, 480, 1), test::OldPicture(640, 480));
    // At 99 nearly everything shows.
    const Bitmap late = Frame(145, 640, 480, 99);
    long revealed = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) revealed += (late.At(x, y) & 0x800000u) != 0;
    EXPECT_GT(revealed, 640 * 480 * 9 / 10);
}

} // namespace
} // namespace imagesaver
