#include "frames/Pivot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace imagesaver {

namespace {

// nearest(v), ties to even, for |v| < 2^31: adding and removing 1.5·2^52 leaves v rounded to an
// integer in the default rounding mode (to nearest, ties to even), exactly as nearbyint does,
// but inline and vectorizable on plain SSE2.
inline int Nearest(double v) {
    constexpr double kShifter = 6755399441055744.0; // 1.5 · 2^52
    return static_cast<int>((v + kShifter) - kShifter);
}

// The source coordinate along one axis for a destination pixel: both products are rounded
// exactly as in the direct formula (the row's product is hoisted, not re-associated), so the
// result is bit-identical to computing the formula pixel by pixel.
struct Axis {
    const double* Column; // dx·c or dx·s for every x
    double Row;           // −dy·s or +dy·c for the row
    int Centre;
    int At(int x) const { return Centre + Nearest(Column[x] + Row); }
};

// With c, s ≥ 0 both source coordinates are non-decreasing in x, so the pixels whose source
// lies inside [0, limit) form one interval; these find its ends by bisection on the exact values.
int FirstAtLeast(const Axis& axis, int lo, int hi, int value) {
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (axis.At(mid) >= value)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

void CopyRange(Pixel* d, const Pixel* s, int from, int to) {
    for (int x = from; x < to; ++x) d[x] = s[x];
}

} // namespace

double PivotAngle(int p) {
    return (100 - p) * std::numbers::pi / 200;
}

void RotateImage(Bitmap& dest, const Bitmap* outside, const Bitmap& src, int cx, int cy, double a) {
    if (dest.Width() != src.Width() || dest.Height() != src.Height() ||
        (outside && (outside->Width() != dest.Width() || outside->Height() != dest.Height())))
        throw std::invalid_argument("RotateImage: bitmaps of different sizes");
    if (outside == &dest) outside = nullptr;
    const int w = dest.Width();
    const int h = dest.Height();
    const double s = std::sin(a);
    const double c = std::cos(a);
    if (!(s >= 0 && c >= 0)) throw std::invalid_argument("RotateImage: angle outside [0, pi/2]");

    std::vector<double> dxc(static_cast<std::size_t>(w));
    std::vector<double> dxs(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x) {
        const double dx = x - cx;
        dxc[static_cast<std::size_t>(x)] = dx * c;
        dxs[static_cast<std::size_t>(x)] = dx * s;
    }
    std::vector<int> sxs(static_cast<std::size_t>(w));
    std::vector<int> sys(static_cast<std::size_t>(w));

    for (int y = 0; y < h; ++y) {
        const double dy = y - cy;
        const Axis ax{dxc.data(), -(dy * s), cx};
        const Axis ay{dxs.data(), dy * c, cy};
        // x − (dy·s) equals x + (−(dy·s)) exactly: negation is exact.
        const int lo = std::max(FirstAtLeast(ax, 0, w, 0), FirstAtLeast(ay, 0, w, 0));
        const int hi = std::min(FirstAtLeast(ax, 0, w, w), FirstAtLeast(ay, 0, w, h));
        Pixel* d = dest.Row(y);
        if (outside) {
            const Pixel* o = outside->Row(y);
            CopyRange(d, o, 0, std::min(lo, w));
            CopyRange(d, o, std::max(hi, lo), w);
        }
        if (lo >= hi) continue;
        int* sx = sxs.data();
        int* sy = sys.data();
        for (int x = lo; x < hi; ++x) {
            sx[x] = cx + Nearest(dxc[static_cast<std::size_t>(x)] - dy * s);
            sy[x] = cy + Nearest(dxs[static_cast<std::size_t>(x)] + dy * c);
        }
        const Pixel* base = src.Data();
        const auto stride = static_cast<std::size_t>(src.Stride());
        for (int x = lo; x < hi; ++x)
            d[x] = base[static_cast<std::size_t>(sy[x]) * stride + static_cast<std::size_t>(sx[x])];
    }
}

} // namespace imagesaver
