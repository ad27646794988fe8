/*
 * Resamples a 32-bit bitmap to a new size in two separable passes. MakeAxis builds, for one axis,
 * each destination index's run of 14-bit fixed-point weights. VerticalPass then blends whole
 * source rows into rows of the target height, and HorizontalPass blends pixel runs within each row
 * to the target width. The weights of every run sum to exactly kWeightOne, so a flat colour or the
 * alpha byte of an opaque picture passes through unchanged. ScalePicture skips any pass whose axis
 * keeps its size.
 */
#include "control/PictureScaler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace imagesaver {

namespace {

// With 8-bit samples and weights summing to 2^14, an accumulator stays near 255·16384 + 8192, well
// inside 32 bits.
constexpr int kWeightBits = 14;
constexpr int kWeightOne = 1 << kWeightBits;

// For each destination index: the first source index and its run of weights (summing to
// kWeightOne exactly, so flat areas and the opaque byte come out unchanged).
struct AxisWeights {
    std::vector<int> First;
    std::vector<int> Count;
    std::vector<int> Offset; // into Weights
    std::vector<std::int32_t> Weights;
};

// Normalises raw to sum 1 and rounds each weight to fixed point. The rounding remainder goes to
// the largest weight, so the run sums to kWeightOne exactly. Example: raw {1,1,1} gives 5461 each,
// a sum of 16383, and the first weight becomes 5462.
void AddTaps(AxisWeights& axis, int first, const std::vector<double>& raw) {
    double total = 0;
    for (double w : raw) total += w;
    axis.First.push_back(first);
    axis.Count.push_back(static_cast<int>(raw.size()));
    axis.Offset.push_back(static_cast<int>(axis.Weights.size()));
    int sum = 0;
    // largest starts at the index the first weight will take, so the first weight holds it until a
    // strictly larger one follows.
    std::size_t largest = axis.Weights.size();
    for (double w : raw) {
        const int q = static_cast<int>(std::lround(w / total * kWeightOne));
        if (axis.Weights.size() == largest || q > axis.Weights[largest]) largest = axis.Weights.size();
        axis.Weights.push_back(q);
        sum += q;
    }
    axis.Weights[largest] += kWeightOne - sum;
}

AxisWeights MakeAxis(int srcSize, int dstSize) {
    AxisWeights axis;
    axis.First.reserve(dstSize);
    std::vector<double> raw;
    // This is the number of source pixels per destination pixel. Above 1 the axis shrinks and uses
    // the area average; otherwise it uses linear interpolation.
    const double scale = static_cast<double>(srcSize) / dstSize;
    for (int i = 0; i < dstSize; ++i) {
        raw.clear();
        if (srcSize > dstSize) {
            // Area average: the source span [i·scale, (i+1)·scale) weighted by coverage.
            const double begin = i * scale;
            const double end = std::min<double>((i + 1) * scale, srcSize);
            const int first = static_cast<int>(begin);
            // Example: source 5 and destination 2 give scale 2.5. Index 0 covers [0, 2.5) with
            // taps 0..2 weighted 1, 1 and 0.5; index 1 covers [2.5, 5) with taps 2..4 weighted
            // 0.5, 1 and 1.
            const int last = std::min(srcSize - 1, static_cast<int>(std::ceil(end)) - 1);
            for (int j = first; j <= last; ++j)
                raw.push_back(std::min<double>(j + 1, end) - std::max<double>(j, begin));
            AddTaps(axis, first, raw);
        } else {
            // Linear between the two nearest source centres, clamped at the edges.
            const double centre = (i + 0.5) * scale - 0.5;
            int j = static_cast<int>(std::floor(centre));
            double f = centre - j;
            // Example: source 2 and destination 4 give scale 0.5. Index 0 has centre -0.25 and is
            // clamped to pixel 0 alone. Index 1 has centre 0.25 and gets weights 0.75 and 0.25.
            // Index 3 has centre 1.25 and is clamped to pixel 1.
            if (j < 0) { j = 0; f = 0; }
            if (j >= srcSize - 1) { j = srcSize - 1; f = 0; }
            // A zero fraction gives a single tap, so no source index past the last one is read.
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

// One destination row from a weighted sum of whole source rows; all bytes alike, so the inner
// loops are plain byte-to-int multiply-adds over contiguous memory.
void VerticalPass(const Bitmap& src, Bitmap& dst, const AxisWeights& axis) {
    // Each pixel's four bytes are treated as independent channels, so a row is one flat byte
    // array.
    const std::size_t bytes = static_cast<std::size_t>(src.Width()) * 4;
    std::vector<std::uint32_t> acc(bytes);
    for (int y = 0; y < dst.Height(); ++y) {
        std::uint32_t* __restrict a = acc.data();
        const int first = axis.First[y];
        const std::int32_t* w = axis.Weights.data() + axis.Offset[y];
        {
            const auto* __restrict s = reinterpret_cast<const std::uint8_t*>(src.Row(first));
            const std::uint32_t w0 = static_cast<std::uint32_t>(w[0]);
            // The first tap initialises the accumulator and adds half of kWeightOne, so the final
            // shift rounds to nearest instead of truncating.
            for (std::size_t k = 0; k < bytes; ++k) a[k] = s[k] * w0 + (kWeightOne / 2);
        }
        for (int t = 1; t < axis.Count[y]; ++t) {
            const auto* __restrict s = reinterpret_cast<const std::uint8_t*>(src.Row(first + t));
            const std::uint32_t wt = static_cast<std::uint32_t>(w[t]);
            for (std::size_t k = 0; k < bytes; ++k) a[k] += s[k] * wt;
        }
        auto* __restrict d = reinterpret_cast<std::uint8_t*>(dst.Row(y));
        for (std::size_t k = 0; k < bytes; ++k) d[k] = static_cast<std::uint8_t>(a[k] >> kWeightBits);
    }
}

void HorizontalPass(const Bitmap& src, Bitmap& dst, const AxisWeights& axis) {
    for (int y = 0; y < dst.Height(); ++y) {
        const auto* s = reinterpret_cast<const std::uint8_t*>(src.Row(y));
        auto* d = reinterpret_cast<std::uint8_t*>(dst.Row(y));
        for (int x = 0; x < dst.Width(); ++x) {
            const std::int32_t* w = axis.Weights.data() + axis.Offset[x];
            const std::uint8_t* p = s + static_cast<std::size_t>(axis.First[x]) * 4;
            // As in the vertical pass, each channel starts at half a weight unit so the shift
            // rounds.
            std::uint32_t c[4] = {kWeightOne / 2, kWeightOne / 2, kWeightOne / 2, kWeightOne / 2};
            for (int t = 0; t < axis.Count[x]; ++t, p += 4)
                for (int k = 0; k < 4; ++k) c[k] += p[k] * static_cast<std::uint32_t>(w[t]);
            for (int k = 0; k < 4; ++k) d[4 * x + k] = static_cast<std::uint8_t>(c[k] >> kWeightBits);
        }
    }
}

} // namespace

Bitmap ScalePicture(const Bitmap& src, int width, int height) {
    if (width < 1 || height < 1) throw std::invalid_argument("scaled picture needs a size");
    // An empty source yields a blank bitmap of the requested size rather than an error.
    if (src.Empty()) return Bitmap(width, height);
    if (src.Width() == width && src.Height() == height) return src;

    Bitmap rows; // src with the destination's height
    const Bitmap* tall = &src;
    // When only the width changes, tall stays on src and rows stays empty.
    if (src.Height() != height) {
        rows = Bitmap(src.Width(), height);
        VerticalPass(src, rows, MakeAxis(src.Height(), height));
        tall = &rows;
    }
    // This is reached with an equal width only after the vertical pass has run, because equal
    // sizes returned above, so rows holds the result.
    if (src.Width() == width) return rows;
    Bitmap out(width, height);
    HorizontalPass(*tall, out, MakeAxis(src.Width(), width));
    return out;
}

} // namespace imagesaver
