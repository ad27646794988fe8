#include "frames/Fade.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace imagesaver {

namespace {

// x div 100 for 0 ≤ x ≤ 25500 (= 255 · 100), exactly: x·41944 >> 22. Written as a 16-bit high
// multiply followed by a shift so that gcc vectorizes it (pmulhuw); a literal division by 100
// is not vectorized and costs several times as much.
inline std::uint8_t Div100(std::uint16_t x) {
    const auto high = static_cast<std::uint16_t>((static_cast<std::uint32_t>(x) * 41944u) >> 16);
    return static_cast<std::uint8_t>(high >> 6);
}

// Every byte of the pixels, the fourth one included (it is put back to 0xff afterwards: its
// two truncated terms can sum to 254).
void BlendBytes(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, std::size_t n,
                std::uint16_t keep, std::uint16_t take) {
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<std::uint16_t>(a[i] * keep);
        const auto y = static_cast<std::uint16_t>(b[i] * take);
        d[i] = static_cast<std::uint8_t>(Div100(x) + Div100(y));
    }
}

void Opaque(Pixel* d, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) d[i] |= kOpaque;
}

// Fewer rows are not worth waking a thread for.
constexpr int kMinBandRows = 8;

} // namespace

void BlendImages(Bitmap& dest, const Bitmap& from, const Bitmap& to, int p, BandPool* pool) {
    if (dest.Width() != from.Width() || dest.Height() != from.Height() ||
        dest.Width() != to.Width() || dest.Height() != to.Height())
        throw std::invalid_argument("BlendImages: bitmaps of different sizes");
    p = std::clamp(p, 0, 100);
    const auto take = static_cast<std::uint16_t>(p);
    const auto keep = static_cast<std::uint16_t>(100 - p);
    // Chunks small enough that the second touch of the output (the opaque byte) hits L1.
    constexpr std::size_t kChunk = 1024;
    const auto width = static_cast<std::size_t>(dest.Width());
    Pixel* d = dest.Data();
    const Pixel* a = from.Data();
    const Pixel* b = to.Data();
    const auto rows = [&](int first, int last) {
        const std::size_t end = width * static_cast<std::size_t>(last);
        for (std::size_t i = width * static_cast<std::size_t>(first); i < end; i += kChunk) {
            const std::size_t n = std::min(kChunk, end - i);
            BlendBytes(reinterpret_cast<std::uint8_t*>(d + i),
                       reinterpret_cast<const std::uint8_t*>(a + i),
                       reinterpret_cast<const std::uint8_t*>(b + i), n * sizeof(Pixel), keep, take);
            Opaque(d + i, n);
        }
    };
    if (pool)
        pool->ForBands(dest.Height(), kMinBandRows, rows);
    else
        rows(0, dest.Height());
}

} // namespace imagesaver
