#include "frames/Fade.h"

#include "platform/Blit.h"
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
// The same blend 32 bytes at a time, the fourth byte made opaque on the way. Each term is one
// high multiply: for a byte v and a factor f < 100, (v · f) div 100 = (v · ⌈f · 65536 / 100⌉)
// >> 16 exactly, since the error of the rounded-up factor, under v / 65536 < 0.004, cannot
// carry a fraction of at most 0.99 past the next integer. (A factor of 100 is a plain copy,
// BlendSpan's.) Half the multiplies of the two-step division: at 4K the loop is then bound by
// memory, not by the multiplier.
[[gnu::target("avx2")]] inline __m256i Term(__m256i bytes16, __m256i factor) {
    return _mm256_mulhi_epu16(bytes16, factor);
}

inline short Reciprocal(std::uint16_t f) {
    return static_cast<short>((static_cast<std::uint32_t>(f) * 65536u + 99u) / 100u);
}

template <bool stream>
[[gnu::target("avx2")]] void BlendVectorsAvx2(Pixel* d, const Pixel* a, const Pixel* b,
                                              std::size_t n, std::uint16_t keep,
                                              std::uint16_t take) {
    const __m256i vkeep = _mm256_set1_epi16(Reciprocal(keep));
    const __m256i vtake = _mm256_set1_epi16(Reciprocal(take));
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(kOpaque));
    const __m256i zero = _mm256_setzero_si256();
    // The arithmetic between the loads leaves the hardware prefetcher behind on pictures
    // larger than the caches: asking for both pictures 2 KB ahead keeps one thread at the
    // memory's pace. (A prefetch past the end is harmless.)
    constexpr std::size_t kAhead = 512;
    for (std::size_t i = 0; i < n; i += 8) {
        _mm_prefetch(reinterpret_cast<const char*>(a + i + kAhead), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(b + i + kAhead), _MM_HINT_T0);
        const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
        const __m256i lo = _mm256_add_epi16(Term(_mm256_unpacklo_epi8(va, zero), vkeep),
                                            Term(_mm256_unpacklo_epi8(vb, zero), vtake));
        const __m256i hi = _mm256_add_epi16(Term(_mm256_unpackhi_epi8(va, zero), vkeep),
                                            Term(_mm256_unpackhi_epi8(vb, zero), vtake));
        const __m256i out = _mm256_or_si256(_mm256_packus_epi16(lo, hi), opaque);
        if constexpr (stream)
            _mm256_stream_si256(reinterpret_cast<__m256i*>(d + i), out);
        else
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), out);
    }
}

void BlendTail(Pixel* d, const Pixel* a, const Pixel* b, std::size_t n, std::uint16_t keep,
               std::uint16_t take) {
    BlendBytes(reinterpret_cast<std::uint8_t*>(d), reinterpret_cast<const std::uint8_t*>(a),
               reinterpret_cast<const std::uint8_t*>(b), n * sizeof(Pixel), keep, take);
    Opaque(d, n);
}

[[gnu::target("avx2")]] void BlendPixelsAvx2(Pixel* d, const Pixel* a, const Pixel* b,
                                             std::size_t n, std::uint16_t keep, std::uint16_t take,
                                             bool stream) {
    std::size_t head = 0;
    if (stream) {
        // Streaming stores want 32-byte aligned addresses: the pixels before the first such
        // address go the ordinary way.
        head = (32 - reinterpret_cast<std::uintptr_t>(d) % 32) % 32 / sizeof(Pixel);
        head = std::min(head, n);
        BlendTail(d, a, b, head, keep, take);
    }
    const std::size_t body = (n - head) / 8 * 8;
    if (stream) {
        BlendVectorsAvx2<true>(d + head, a + head, b + head, body, keep, take);
        _mm_sfence(); // ordered before whatever tells another thread the pixels are ready
    } else {
        BlendVectorsAvx2<false>(d, a, b, body, keep, take);
    }
    const std::size_t done = head + body;
    BlendTail(d + done, a + done, b + done, n - done, keep, take);
}

#else
void BlendPixelsAvx2(Pixel*, const Pixel*, const Pixel*, std::size_t, std::uint16_t, std::uint16_t,
                     bool) {
}
#endif

// How a blend writes its pixels.
struct Kernel {
    bool Wide = false;   // AVX2
    bool Stream = false; // non-temporal stores (with Wide)
};

Kernel KernelFor(FadeVectors vectors, std::size_t pixels) {
    const bool wide = HasAvx2() && vectors != FadeVectors::Portable;
    return {wide, wide && (vectors == FadeVectors::Streaming ||
                           (vectors == FadeVectors::Widest &&
                            pixels * sizeof(Pixel) >= kStreamingBytes))};
}

// One span of pixels: dest may be from itself.
void BlendSpan(Pixel* d, const Pixel* a, const Pixel* b, std::size_t n, std::uint16_t keep,
               std::uint16_t take, Kernel kernel) {
    if (keep == 100 || take == 100) {
        // One picture whole: (v · 100) div 100 + 0 = v.
        const Pixel* from = keep == 100 ? a : b;
        for (std::size_t i = 0; i < n; ++i) d[i] = from[i] | kOpaque;
        return;
    }
    if (kernel.Wide) {
        BlendPixelsAvx2(d, a, b, n, keep, take, kernel.Stream);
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

template <class Image> bool Inside(const TRect& r, const Image& b) {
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
    const Kernel kernel = KernelFor(vectors, width * static_cast<std::size_t>(dest.Height()));
    // Whole rows lie end to end: a band is one span.
    const auto rows = [&](int first, int last) {
        const std::size_t begin = width * static_cast<std::size_t>(first);
        BlendSpan(dest.Data() + begin, from.Data() + begin, to.Data() + begin,
                  width * static_cast<std::size_t>(last - first), keep, take, kernel);
    };
    if (pool)
        pool->ForBands(dest.Height(), kMinBandRows, rows);
    else
        rows(0, dest.Height());
}

void BlendRect(BitmapView dest, int x, int y, const Bitmap& from, const Bitmap& to,
               const TRect& source, int p, BandPool* pool, FadeVectors vectors) {
    if (from.Width() != to.Width() || from.Height() != to.Height())
        throw std::invalid_argument("BlendRect: pictures of different sizes");
    const TRect target{x, y, x + RectWidth(source), y + RectHeight(source)};
    if (!Inside(source, from) || !Inside(target, dest))
        throw std::out_of_range("BlendRect: rectangle outside a bitmap");
    p = std::clamp(p, 0, 100);
    const auto take = static_cast<std::uint16_t>(p);
    const auto keep = static_cast<std::uint16_t>(100 - p);
    const auto width = static_cast<std::size_t>(RectWidth(source));
    const Kernel kernel = KernelFor(vectors, width * static_cast<std::size_t>(RectHeight(source)));
    const auto rows = [&](int first, int last) {
        for (int r = first; r < last; ++r)
            BlendSpan(dest.Row(y + r) + x, from.Row(source.Top + r) + source.Left,
                      to.Row(source.Top + r) + source.Left, width, keep, take, kernel);
    };
    if (pool)
        pool->ForBands(RectHeight(source), kMinBandRows, rows);
    else
        rows(0, RectHeight(source));
}

} // namespace imagesaver
