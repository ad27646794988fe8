#include "pictures/PictureScaler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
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

// One destination row as a weighted sum of source rows (rowOf(t) is the row of tap t): 16 bytes
// at a time, two rows per multiply-add.
template <class RowOf>
void BlendRows(std::uint8_t* d, std::size_t bytes, const AxisWeights& axis, int y, RowOf rowOf) {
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

// One destination row from one source row, all four bytes of a pixel at once.
void ScaleRow(const Pixel* s, Pixel* d, int width, const AxisWeights& axis) {
    for (int x = 0; x < width; ++x) {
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
        d[x] = static_cast<Pixel>(_mm_cvtsi128_si32(_mm_packus_epi16(v, zero)));
#else
        std::int32_t c[4] = {};
        for (int t = begin; t < end; ++t) {
            const Pixel p = s[axis.Index[static_cast<std::size_t>(t)]];
            for (int k = 0; k < 4; ++k)
                c[k] += static_cast<std::int32_t>((p >> (8 * k)) & 0xff) *
                        axis.Weight[static_cast<std::size_t>(t)];
        }
        d[x] = static_cast<Pixel>(Narrow(c[0]) | Narrow(c[1]) << 8 | Narrow(c[2]) << 16 |
                                  static_cast<Pixel>(Narrow(c[3])) << 24);
#endif
    }
}

} // namespace

struct RowScaler::Plan {
    AxisWeights Columns;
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
        ScaleRow(row, scaled, width, plan_->Columns);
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
