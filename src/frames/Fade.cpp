#include "frames/Fade.h"

#include "platform/CpuFeatures.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

#if defined(__x86_64__)
// The same blend 32 bytes at a time, the fourth byte made opaque on the way: within the caches
// the portable loop is bound by its arithmetic, which wider vectors halve.
[[gnu::target("avx2")]] inline __m256i Div100x16(__m256i magic, __m256i x) {
    return _mm256_srli_epi16(_mm256_mulhi_epu16(x, magic), 6);
}

[[gnu::target("avx2")]] void BlendPixelsAvx2(Pixel* d, const Pixel* a, const Pixel* b,
                                             std::size_t n, std::uint16_t keep,
                                             std::uint16_t take) {
    const __m256i vkeep = _mm256_set1_epi16(static_cast<short>(keep));
    const __m256i vtake = _mm256_set1_epi16(static_cast<short>(take));
    const __m256i magic = _mm256_set1_epi16(static_cast<short>(41944));
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(kOpaque));
    const __m256i zero = _mm256_setzero_si256();
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
        const __m256i lo = _mm256_add_epi16(
            Div100x16(magic, _mm256_mullo_epi16(_mm256_unpacklo_epi8(va, zero), vkeep)),
            Div100x16(magic, _mm256_mullo_epi16(_mm256_unpacklo_epi8(vb, zero), vtake)));
        const __m256i hi = _mm256_add_epi16(
            Div100x16(magic, _mm256_mullo_epi16(_mm256_unpackhi_epi8(va, zero), vkeep)),
            Div100x16(magic, _mm256_mullo_epi16(_mm256_unpackhi_epi8(vb, zero), vtake)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i),
                            _mm256_or_si256(_mm256_packus_epi16(lo, hi), opaque));
    }
    BlendBytes(reinterpret_cast<std::uint8_t*>(d + i), reinterpret_cast<const std::uint8_t*>(a + i),
               reinterpret_cast<const std::uint8_t*>(b + i), (n - i) * sizeof(Pixel), keep, take);
    Opaque(d + i, n - i);
}

#else
void BlendPixelsAvx2(Pixel*, const Pixel*, const Pixel*, std::size_t, std::uint16_t,
                     std::uint16_t) {
}
#endif

// One span of pixels: dest may be from itself.
void BlendSpan(Pixel* d, const Pixel* a, const Pixel* b, std::size_t n, std::uint16_t keep,
               std::uint16_t take, bool wide) {
    if (wide) {
        BlendPixelsAvx2(d, a, b, n, keep, take);
        return;
    }
    // Chunks small enough that the second touch of the output (the opaque byte) hits L1.
    constexpr std::size_t kChunk = 1024;
    for (std::size_t i = 0; i < n; i += kChunk) {
        const std::size_t m = std::min(kChunk, n - i);
        BlendBytes(reinterpret_cast<std::uint8_t*>(d + i),
                   reinterpret_cast<const std::uint8_t*>(a + i),
                   reinterpret_cast<const std::uint8_t*>(b + i), m * sizeof(Pixel), keep, take);
        Opaque(d + i, m);
    }
}

// Fewer rows are not worth waking a thread for.
constexpr int kMinBandRows = 8;

bool Inside(const TRect& r, const Bitmap& b) {
    return r.Left >= 0 && r.Top >= 0 && r.Left <= r.Right && r.Top <= r.Bottom &&
           r.Right <= b.Width() && r.Bottom <= b.Height();
}

} // namespace

void BlendImages(Bitmap& dest, const Bitmap& from, const Bitmap& to, int p, BandPool* pool,
                 FadeVectors vectors) {
    if (dest.Width() != from.Width() || dest.Height() != from.Height() ||
        dest.Width() != to.Width() || dest.Height() != to.Height())
        throw std::invalid_argument("BlendImages: bitmaps of different sizes");
    p = std::clamp(p, 0, 100);
    const auto take = static_cast<std::uint16_t>(p);
    const auto keep = static_cast<std::uint16_t>(100 - p);
    const auto width = static_cast<std::size_t>(dest.Width());
    const bool wide = HasAvx2() && vectors == FadeVectors::Widest;
    // Whole rows lie end to end: a band is one span.
    const auto rows = [&](int first, int last) {
        const std::size_t begin = width * static_cast<std::size_t>(first);
        BlendSpan(dest.Data() + begin, from.Data() + begin, to.Data() + begin,
                  width * static_cast<std::size_t>(last - first), keep, take, wide);
    };
    if (pool)
        pool->ForBands(dest.Height(), kMinBandRows, rows);
    else
        rows(0, dest.Height());
}

void BlendRect(Bitmap& dest, int x, int y, const Bitmap& from, const Bitmap& to,
               const TRect& source, int p, BandPool* pool) {
    if (from.Width() != to.Width() || from.Height() != to.Height())
        throw std::invalid_argument("BlendRect: pictures of different sizes");
    const TRect target{x, y, x + RectWidth(source), y + RectHeight(source)};
    if (!Inside(source, from) || !Inside(target, dest))
        throw std::out_of_range("BlendRect: rectangle outside a bitmap");
    p = std::clamp(p, 0, 100);
    const auto take = static_cast<std::uint16_t>(p);
    const auto keep = static_cast<std::uint16_t>(100 - p);
    const auto width = static_cast<std::size_t>(RectWidth(source));
    const auto rows = [&](int first, int last) {
        for (int r = first; r < last; ++r)
            BlendSpan(dest.Row(y + r) + x, from.Row(source.Top + r) + source.Left,
                      to.Row(source.Top + r) + source.Left, width, keep, take, HasAvx2());
    };
    if (pool)
        pool->ForBands(RectHeight(source), kMinBandRows, rows);
    else
        rows(0, RectHeight(source));
}

} // namespace imagesaver
