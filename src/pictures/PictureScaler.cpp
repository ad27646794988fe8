#include "pictures/PictureScaler.h"

#include "platform/CpuFeatures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace imagesaver {

namespace {

constexpr int kWeightBits = 14;
constexpr int kWeightOne = 1 << kWeightBits;

// For each destination index: the source indices and 16-bit weights of its taps, padded to an
// even count (a padding tap repeats the last index with weight 0), so that the passes take taps
// two at a time with one multiply-add of 16-bit pairs. The weights of each destination sum to
// kWeightOne exactly, so flat areas and the opaque byte come out unchanged.
struct AxisWeights {
    std::vector<int> Offset; // into Index and Weight; Offset[i + 1] − Offset[i] is even
    std::vector<int> Index;
    std::vector<std::int16_t> Weight;
};

void AddTaps(AxisWeights& axis, int first, const std::vector<double>& raw) {
    double total = 0;
    for (double w : raw) total += w;
    int sum = 0;
    std::size_t largest = axis.Weight.size();
    for (std::size_t t = 0; t < raw.size(); ++t) {
        const int q = static_cast<int>(std::lround(raw[t] / total * kWeightOne));
        if (axis.Weight.size() == largest || q > axis.Weight[largest]) largest = axis.Weight.size();
        axis.Index.push_back(first + static_cast<int>(t));
        axis.Weight.push_back(static_cast<std::int16_t>(q));
        sum += q;
    }
    axis.Weight[largest] = static_cast<std::int16_t>(axis.Weight[largest] + kWeightOne - sum);
    if (raw.size() % 2) {
        axis.Index.push_back(axis.Index.back());
        axis.Weight.push_back(0);
    }
    axis.Offset.push_back(static_cast<int>(axis.Index.size()));
}

AxisWeights MakeAxis(int srcSize, int dstSize) {
    AxisWeights axis;
    axis.Offset.reserve(static_cast<std::size_t>(dstSize) + 1);
    axis.Offset.push_back(0);
    std::vector<double> raw;
    const double scale = static_cast<double>(srcSize) / dstSize;
    for (int i = 0; i < dstSize; ++i) {
        raw.clear();
        if (srcSize > dstSize) {
            // Area average: the source span [i·scale, (i+1)·scale) weighted by coverage.
            const double begin = i * scale;
            const double end = std::min<double>((i + 1) * scale, srcSize);
            const int first = static_cast<int>(begin);
            const int last = std::min(srcSize - 1, static_cast<int>(std::ceil(end)) - 1);
            for (int j = first; j <= last; ++j)
                raw.push_back(std::min<double>(j + 1, end) - std::max<double>(j, begin));
            AddTaps(axis, first, raw);
        } else {
            // Linear between the two nearest source centres, clamped at the edges.
            const double centre = (i + 0.5) * scale - 0.5;
            int j = static_cast<int>(std::floor(centre));
            double f = centre - j;
            if (j < 0) {
                j = 0;
                f = 0;
            }
            if (j >= srcSize - 1) {
                j = srcSize - 1;
                f = 0;
            }
            if (f <= 0) {
                raw.push_back(1.0);
            } else {
                raw.push_back(1.0 - f);
                raw.push_back(f);
            }
            AddTaps(axis, j, raw);
        }
    }
    return axis;
}

inline std::uint8_t Narrow(std::int32_t sum) {
    return static_cast<std::uint8_t>(std::clamp((sum + kWeightOne / 2) >> kWeightBits, 0, 255));
}

#if defined(__SSE2__)
// Two weights side by side in each 32-bit lane, for _mm_madd_epi16 over interleaved bytes.
inline __m128i WeightPair(std::int16_t a, std::int16_t b) {
    return _mm_set1_epi32(
        static_cast<int>(static_cast<std::uint16_t>(a) |
                         static_cast<std::uint32_t>(static_cast<std::uint16_t>(b)) << 16));
}
inline __m128i Round(__m128i v) {
    return _mm_srai_epi32(_mm_add_epi32(v, _mm_set1_epi32(kWeightOne / 2)), kWeightBits);
}
#endif

#if defined(__SSE2__)
// Weights of up to kPairBatch tap pairs, hoisted out of the byte loop of BlendRows.
constexpr int kPairBatch = 8;
#endif

// One destination row as a weighted sum of source rows (rowOf(t) is the row of tap t): 16 bytes
// at a time, two rows per multiply-add.
template <class RowOf>
void BlendRowsPlain(std::uint8_t* d, std::size_t bytes, const AxisWeights& axis, int y,
                    RowOf rowOf) {
    const int begin = axis.Offset[static_cast<std::size_t>(y)],
              end = axis.Offset[static_cast<std::size_t>(y) + 1];
    std::size_t k = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; k + 16 <= bytes; k += 16) {
        __m128i a0 = zero, a1 = zero, a2 = zero, a3 = zero;
        for (int t = begin; t < end; t += 2) {
            const __m128i w = WeightPair(axis.Weight[static_cast<std::size_t>(t)],
                                         axis.Weight[static_cast<std::size_t>(t) + 1]);
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rowOf(t) + k));
            const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rowOf(t + 1) + k));
            const __m128i lo = _mm_unpacklo_epi8(p, q), hi = _mm_unpackhi_epi8(p, q);
            a0 = _mm_add_epi32(a0, _mm_madd_epi16(_mm_unpacklo_epi8(lo, zero), w));
            a1 = _mm_add_epi32(a1, _mm_madd_epi16(_mm_unpackhi_epi8(lo, zero), w));
            a2 = _mm_add_epi32(a2, _mm_madd_epi16(_mm_unpacklo_epi8(hi, zero), w));
            a3 = _mm_add_epi32(a3, _mm_madd_epi16(_mm_unpackhi_epi8(hi, zero), w));
        }
        const __m128i lo16 = _mm_packs_epi32(Round(a0), Round(a1));
        const __m128i hi16 = _mm_packs_epi32(Round(a2), Round(a3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k), _mm_packus_epi16(lo16, hi16));
    }
#endif
    for (; k < bytes; ++k) {
        std::int32_t sum = 0;
        for (int t = begin; t < end; ++t)
            sum += rowOf(t)[k] * axis.Weight[static_cast<std::size_t>(t)];
        d[k] = Narrow(sum);
    }
}

#if defined(__SSE2__)
__attribute__((target("avx2"))) inline __m256i Round256(__m256i v) {
    return _mm256_srai_epi32(_mm256_add_epi32(v, _mm256_set1_epi32(kWeightOne / 2)), kWeightBits);
}

// The same with the rows and weights looked up once per destination row and, where the CPU has
// it, 32 bytes at a time. The sums are the same integers in the same order, so the bytes are
// the same.
__attribute__((target("avx2"))) std::size_t BlendAvx2(std::uint8_t* d, std::size_t bytes,
                                                      const std::uint8_t* const* rows,
                                                      const std::int32_t* weights, int pairs) {
    const __m256i zero = _mm256_setzero_si256();
    std::size_t k = 0;
    for (; k + 32 <= bytes; k += 32) {
        __m256i a0 = zero, a1 = zero, a2 = zero, a3 = zero;
        for (int i = 0; i < pairs; ++i) {
            const __m256i w = _mm256_set1_epi32(weights[i]);
            const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[2 * i] + k));
            const __m256i q =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[2 * i + 1] + k));
            const __m256i lo = _mm256_unpacklo_epi8(p, q), hi = _mm256_unpackhi_epi8(p, q);
            a0 = _mm256_add_epi32(a0, _mm256_madd_epi16(_mm256_unpacklo_epi8(lo, zero), w));
            a1 = _mm256_add_epi32(a1, _mm256_madd_epi16(_mm256_unpackhi_epi8(lo, zero), w));
            a2 = _mm256_add_epi32(a2, _mm256_madd_epi16(_mm256_unpacklo_epi8(hi, zero), w));
            a3 = _mm256_add_epi32(a3, _mm256_madd_epi16(_mm256_unpackhi_epi8(hi, zero), w));
        }
        const __m256i lo16 = _mm256_packs_epi32(Round256(a0), Round256(a1));
        const __m256i hi16 = _mm256_packs_epi32(Round256(a2), Round256(a3));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + k), _mm256_packus_epi16(lo16, hi16));
    }
    return k;
}

std::size_t BlendSse2(std::uint8_t* d, std::size_t bytes, const std::uint8_t* const* rows,
                      const std::int32_t* weights, int pairs) {
    const __m128i zero = _mm_setzero_si128();
    std::size_t k = 0;
    for (; k + 16 <= bytes; k += 16) {
        __m128i a0 = zero, a1 = zero, a2 = zero, a3 = zero;
        for (int i = 0; i < pairs; ++i) {
            const __m128i w = _mm_set1_epi32(weights[i]);
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[2 * i] + k));
            const __m128i q =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[2 * i + 1] + k));
            const __m128i lo = _mm_unpacklo_epi8(p, q), hi = _mm_unpackhi_epi8(p, q);
            a0 = _mm_add_epi32(a0, _mm_madd_epi16(_mm_unpacklo_epi8(lo, zero), w));
            a1 = _mm_add_epi32(a1, _mm_madd_epi16(_mm_unpackhi_epi8(lo, zero), w));
            a2 = _mm_add_epi32(a2, _mm_madd_epi16(_mm_unpacklo_epi8(hi, zero), w));
            a3 = _mm_add_epi32(a3, _mm_madd_epi16(_mm_unpackhi_epi8(hi, zero), w));
        }
        const __m128i lo16 = _mm_packs_epi32(Round(a0), Round(a1));
        const __m128i hi16 = _mm_packs_epi32(Round(a2), Round(a3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k), _mm_packus_epi16(lo16, hi16));
    }
    return k;
}

#endif

template <class RowOf>
void BlendRows(std::uint8_t* d, std::size_t bytes, const AxisWeights& axis, int y, RowOf rowOf) {
#if defined(__SSE2__)
    const int begin = axis.Offset[static_cast<std::size_t>(y)],
              end = axis.Offset[static_cast<std::size_t>(y) + 1];
    const int pairs = (end - begin) / 2;
    if (pairs <= kPairBatch) {
        const std::uint8_t* rows[2 * kPairBatch];
        std::int32_t weights[kPairBatch];
        for (int i = 0; i < pairs; ++i) {
            const int t = begin + 2 * i;
            rows[2 * i] = rowOf(t);
            rows[2 * i + 1] = rowOf(t + 1);
            weights[i] = static_cast<std::int32_t>(
                static_cast<std::uint16_t>(axis.Weight[static_cast<std::size_t>(t)]) |
                static_cast<std::uint32_t>(
                    static_cast<std::uint16_t>(axis.Weight[static_cast<std::size_t>(t) + 1]))
                    << 16);
        }
        std::size_t k = HasAvx2() ? BlendAvx2(d, bytes, rows, weights, pairs)
                                  : BlendSse2(d, bytes, rows, weights, pairs);
        for (; k < bytes; ++k) {
            std::int32_t sum = 0;
            for (int t = begin; t < end; ++t)
                sum += rowOf(t)[k] * axis.Weight[static_cast<std::size_t>(t)];
            d[k] = Narrow(sum);
        }
        return;
    }
#endif
    BlendRowsPlain(d, bytes, axis, y, rowOf);
}

// One destination pixel from one source row, all four bytes at once, its taps read by index.
inline Pixel ScalePixel(const Pixel* s, int x, const AxisWeights& axis) {
    const int begin = axis.Offset[static_cast<std::size_t>(x)],
              end = axis.Offset[static_cast<std::size_t>(x) + 1];
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    __m128i acc = zero;
    for (int t = begin; t < end; t += 2) {
        const __m128i p =
            _mm_cvtsi32_si128(static_cast<int>(s[axis.Index[static_cast<std::size_t>(t)]]));
        const __m128i q =
            _mm_cvtsi32_si128(static_cast<int>(s[axis.Index[static_cast<std::size_t>(t) + 1]]));
        const __m128i pq = _mm_unpacklo_epi8(_mm_unpacklo_epi8(p, q), zero);
        acc = _mm_add_epi32(
            acc, _mm_madd_epi16(pq, WeightPair(axis.Weight[static_cast<std::size_t>(t)],
                                               axis.Weight[static_cast<std::size_t>(t) + 1])));
    }
    const __m128i v = _mm_packs_epi32(Round(acc), zero);
    return static_cast<Pixel>(_mm_cvtsi128_si32(_mm_packus_epi16(v, zero)));
#else
    std::int32_t c[4] = {};
    for (int t = begin; t < end; ++t) {
        const Pixel p = s[axis.Index[static_cast<std::size_t>(t)]];
        for (int k = 0; k < 4; ++k)
            c[k] += static_cast<std::int32_t>((p >> (8 * k)) & 0xff) *
                    axis.Weight[static_cast<std::size_t>(t)];
    }
    return static_cast<Pixel>(Narrow(c[0]) | Narrow(c[1]) << 8 | Narrow(c[2]) << 16 |
                              static_cast<Pixel>(Narrow(c[3])) << 24);
#endif
}

// The columns again, for the common fit where no destination pixel spans more than four source
// pixels: each destination reads four consecutive source pixels from its first, with the taps
// past its own weighted 0 (which adds nothing, as the padding tap above does), so one load
// fetches them all. Up to FastEnd, the four pixels lie within the row.
struct FourTapColumns {
    std::vector<int> First;
    std::vector<std::int16_t> Weight; // four a destination
    // The same weights as pairs of taps (0, 1) and (2, 3), each repeated for the four bytes of a
    // pixel, laid out for two destinations at once: for x even, x's (0, 1) four times, x + 1's
    // (0, 1) four times, then both (2, 3) likewise.
    std::vector<std::int32_t> Pairs;
    int FastEnd = 0;
};

FourTapColumns MakeFourTapColumns(const AxisWeights& axis, int srcSize, int dstSize) {
    FourTapColumns c;
    c.First.resize(static_cast<std::size_t>(dstSize));
    c.Weight.assign(static_cast<std::size_t>(dstSize) * 4, 0);
    bool withinRow = true;
    for (int x = 0; x < dstSize; ++x) {
        const int begin = axis.Offset[static_cast<std::size_t>(x)],
                  end = axis.Offset[static_cast<std::size_t>(x) + 1];
        const int first = axis.Index[static_cast<std::size_t>(begin)];
        if (end - begin > 4) return {};
        for (int t = begin; t < end; ++t) {
            const auto tap = static_cast<std::size_t>(t);
            if (axis.Weight[tap] == 0) continue;
            if (axis.Index[tap] != first + (t - begin)) return {};
            c.Weight[static_cast<std::size_t>(x) * 4 + static_cast<std::size_t>(t - begin)] =
                axis.Weight[tap];
        }
        c.First[static_cast<std::size_t>(x)] = first;
        withinRow = withinRow && first + 4 <= srcSize;
        if (withinRow) c.FastEnd = x + 1;
    }
    c.Pairs.assign(static_cast<std::size_t>(dstSize + 1) / 2 * 16, 0);
    for (int x = 0; x < dstSize; ++x) {
        const std::int16_t* w = c.Weight.data() + static_cast<std::size_t>(x) * 4;
        const auto pair = [](std::int16_t a, std::int16_t b) {
            return static_cast<std::int32_t>(
                static_cast<std::uint16_t>(a) |
                static_cast<std::uint32_t>(static_cast<std::uint16_t>(b)) << 16);
        };
        std::int32_t* out = c.Pairs.data() + static_cast<std::size_t>(x / 2) * 16 +
                            static_cast<std::size_t>(x % 2) * 4;
        for (int k = 0; k < 4; ++k) {
            out[k] = pair(w[0], w[1]);
            out[8 + k] = pair(w[2], w[3]);
        }
    }
    return c;
}

#if defined(__SSE2__)
// Σ weight × pixel over the four source pixels from s, per byte, as four 32-bit sums.
inline __m128i FourTaps(const Pixel* s, const std::int16_t* w) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i ws = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(w));
    const __m128i p01 = _mm_unpacklo_epi8(_mm_unpacklo_epi8(v, _mm_srli_si128(v, 4)), zero);
    const __m128i p23 =
        _mm_unpacklo_epi8(_mm_unpacklo_epi8(_mm_srli_si128(v, 8), _mm_srli_si128(v, 12)), zero);
    return _mm_add_epi32(_mm_madd_epi16(p01, _mm_shuffle_epi32(ws, 0x00)),
                         _mm_madd_epi16(p23, _mm_shuffle_epi32(ws, 0x55)));
}

// The same for destinations x (low half) and x + 1 (high half); w holds the pair weights of
// taps 0 and 1 for both, then those of taps 2 and 3 (FourTapColumns::Pairs).
__attribute__((target("avx2"))) inline __m256i FourTapsTwice(const Pixel* s, const int* first,
                                                             const std::int32_t* w) {
    // Byte shuffles that put pixels 0 and 1 (2 and 3) of each half side by side, channel by
    // channel, widened to 16 bits.
    const __m256i taps01 = _mm256_setr_epi8(0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1,
                                            0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1);
    const __m256i taps23 =
        _mm256_setr_epi8(8, -1, 12, -1, 9, -1, 13, -1, 10, -1, 14, -1, 11, -1, 15, -1, 8, -1, 12,
                         -1, 9, -1, 13, -1, 10, -1, 14, -1, 11, -1, 15, -1);
    const __m256i v = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + first[0]))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + first[1])), 1);
    const __m256i w01 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w));
    const __m256i w23 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 8));
    return _mm256_add_epi32(_mm256_madd_epi16(_mm256_shuffle_epi8(v, taps01), w01),
                            _mm256_madd_epi16(_mm256_shuffle_epi8(v, taps23), w23));
}

// Destinations [0, end) in eights; returns where it stopped.
__attribute__((target("avx2"))) int ScaleRowAvx2(const Pixel* s, Pixel* d, int end,
                                                 const FourTapColumns& c) {
    // Packing works within each half: the eight pixels come out as x, x+2, x+4, x+6, x+1, ...
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int x = 0;
    for (; x + 8 <= end; x += 8) {
        const int* first = c.First.data() + x;
        const std::int32_t* w = c.Pairs.data() + static_cast<std::size_t>(x) * 8;
        const __m256i r0 = Round256(FourTapsTwice(s, first, w));
        const __m256i r1 = Round256(FourTapsTwice(s, first + 2, w + 16));
        const __m256i r2 = Round256(FourTapsTwice(s, first + 4, w + 32));
        const __m256i r3 = Round256(FourTapsTwice(s, first + 6, w + 48));
        const __m256i bytes =
            _mm256_packus_epi16(_mm256_packs_epi32(r0, r1), _mm256_packs_epi32(r2, r3));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x),
                            _mm256_permutevar8x32_epi32(bytes, order));
    }
    return x;
}
#endif

// One destination row from one source row.
void ScaleRow(const Pixel* s, Pixel* d, int width, const AxisWeights& axis,
              const FourTapColumns& four) {
    int x = 0;
#if defined(__SSE2__)
    const int end = four.FastEnd;
    if (HasAvx2()) x = ScaleRowAvx2(s, d, end, four);
    const __m128i zero = _mm_setzero_si128();
    for (; x < end; ++x) {
        const __m128i v = Round(FourTaps(s + four.First[static_cast<std::size_t>(x)],
                                         four.Weight.data() + static_cast<std::size_t>(x) * 4));
        d[x] =
            static_cast<Pixel>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(v, zero), zero)));
    }
#endif
    for (; x < width; ++x) d[x] = ScalePixel(s, x, axis);
}

} // namespace

struct RowScaler::Plan {
    AxisWeights Columns;
    FourTapColumns FourColumns;
    AxisWeights Rows;
    int Window = 1;          // source rows one destination row spans, at most
    std::vector<Pixel> Ring; // the last Window source rows, scaled across
};

RowScaler::RowScaler(int srcWidth, int srcHeight, Bitmap& dst)
    : srcWidth_(srcWidth), srcHeight_(srcHeight), dst_(dst), plan_(std::make_unique<Plan>()) {
    if (srcWidth < 1 || srcHeight < 1 || dst.Empty())
        throw std::invalid_argument("scaling needs sizes");
    plan_->Columns = MakeAxis(srcWidth, dst.Width());
    plan_->Rows = MakeAxis(srcHeight, dst.Height());
    plan_->FourColumns = MakeFourTapColumns(plan_->Columns, srcWidth, dst.Width());
    const AxisWeights& rows = plan_->Rows;
    for (int y = 0; y < dst.Height(); ++y) {
        const int first =
            rows.Index[static_cast<std::size_t>(rows.Offset[static_cast<std::size_t>(y)])];
        const int last =
            rows.Index[static_cast<std::size_t>(rows.Offset[static_cast<std::size_t>(y) + 1]) - 1];
        plan_->Window = std::max(plan_->Window, last - first + 1);
    }
    plan_->Ring.resize(static_cast<std::size_t>(plan_->Window) *
                       static_cast<std::size_t>(dst.Width()));
}

RowScaler::~RowScaler() = default;

void RowScaler::PushRow(const Pixel* row) {
    if (pushed_ >= srcHeight_) return;
    const int width = dst_.Width();
    const int slot = pushed_ % plan_->Window;
    Pixel* scaled =
        plan_->Ring.data() + static_cast<std::size_t>(slot) * static_cast<std::size_t>(width);
    if (srcWidth_ == width)
        std::memcpy(scaled, row, static_cast<std::size_t>(width) * sizeof(Pixel));
    else
        ScaleRow(row, scaled, width, plan_->Columns, plan_->FourColumns);
    ++pushed_;
    // Every destination row whose last source row has now arrived.
    const AxisWeights& rows = plan_->Rows;
    while (emitted_ < dst_.Height()) {
        const int lastTap = rows.Index[static_cast<std::size_t>(
                                           rows.Offset[static_cast<std::size_t>(emitted_) + 1]) -
                                       1];
        if (lastTap >= pushed_) break;
        const auto* ring = reinterpret_cast<const std::uint8_t*>(plan_->Ring.data());
        const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(Pixel);
        const int window = plan_->Window;
        BlendRows(reinterpret_cast<std::uint8_t*>(dst_.Row(emitted_)), rowBytes, rows, emitted_,
                  [&](int t) {
                      return ring + static_cast<std::size_t>(
                                        rows.Index[static_cast<std::size_t>(t)] % window) *
                                        rowBytes;
                  });
        ++emitted_;
    }
}

Bitmap ScalePicture(const Bitmap& src, int width, int height) {
    if (width < 1 || height < 1) throw std::invalid_argument("scaled picture needs a size");
    if (src.Empty()) return Bitmap(width, height);
    if (src.Width() == width && src.Height() == height) return src;
    Bitmap out(width, height);
    RowScaler scaler(src.Width(), src.Height(), out);
    for (int y = 0; y < src.Height(); ++y) scaler.PushRow(src.Row(y));
    return out;
}

} // namespace imagesaver
