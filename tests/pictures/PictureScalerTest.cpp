// The resampler's exact output, pinned: every pixel of a fit is part of what the saver shows,
// so a faster resampler must give the same bytes. The digests were taken from the first,
// straightforward implementation (one pixel at a time, taps read by index).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "pictures/PictureScaler.h"

namespace imagesaver {
namespace {

// Noise with some smooth structure, every byte of every pixel in play (the top byte too, so
// that a resampler that only carried three channels would show).
Bitmap Noise(int w, int h, std::uint32_t seed) {
    Bitmap b(w, h);
    std::uint32_t s = seed;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            s = s * 1664525u + 1013904223u;
            const std::uint32_t smooth = static_cast<std::uint32_t>((x * 7 + y * 3) & 0xff);
            b.At(x, y) = (s & 0xff7f7f00u) | smooth | (s >> 24 & 0x80u) << 16;
        }
    return b;
}

std::uint64_t Digest(const Bitmap& b) {
    std::uint64_t h = 1469598103934665603ull; // FNV-1a
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            for (int k = 0; k < 4; ++k) {
                h ^= (b.At(x, y) >> (8 * k)) & 0xffu;
                h *= 1099511628211ull;
            }
    return h;
}

struct ScaleCase {
    int SrcWidth, SrcHeight, Width, Height;
    std::uint64_t Digest;
};

class ScaleDigestTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleDigestTest, GivesTheSameBytes) {
    const ScaleCase& c = GetParam();
    const Bitmap scaled = ScalePicture(Noise(c.SrcWidth, c.SrcHeight, 7), c.Width, c.Height);
    ASSERT_EQ(scaled.Width(), c.Width);
    ASSERT_EQ(scaled.Height(), c.Height);
    EXPECT_EQ(Digest(scaled), c.Digest) << std::hex << "0x" << Digest(scaled) << "ull";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Sizes, ScaleDigestTest, ::testing::Values(
    ScaleCase{2250, 1500, 1620, 1080, 0x8fa0246fc9782661ull}, // a 24-megapixel photo decoded at 3/8, fitted
    ScaleCase{2115, 1190, 1920, 1080, 0xef19cd0e4bb633ccull}, // a wallpaper decoded at 3/8
    ScaleCase{1001, 667, 999, 665, 0xc14f13e8900b9cefull},    // barely shrunk, odd sizes
    ScaleCase{997, 13, 331, 7, 0x37fffb2c1b7dd590ull},        // three to one
    ScaleCase{641, 479, 101, 77, 0x6ec096b60fe730b8ull},      // more than six to one: many taps
    ScaleCase{7, 5, 3, 2, 0xb4b1d780d8f0df29ull},             // a few pixels
    ScaleCase{5, 3, 1, 1, 0xe95d7c1dc6507097ull},             // to one pixel
    ScaleCase{1, 1, 9, 4, 0x5bb9cf8260ce1a3ull},             // from one pixel
    ScaleCase{640, 480, 1440, 1080, 0xfa8079251e1b3228ull},   // enlarged
    ScaleCase{33, 17, 67, 35, 0xbed974f5f75148e3ull},         // enlarged, odd sizes
    ScaleCase{300, 200, 299, 401, 0x8152c35fa04b0e7bull},     // one axis shrinks, the other grows
    ScaleCase{64, 64, 64, 31, 0x28332f09762d4651ull}));       // one axis only
// clang-format on

} // namespace
} // namespace imagesaver
