/*
 * Builds the region of a region style from the frame measures. The bar and shred styles made by a
 * single call are rows of tables, which map a style number to the extents, snap and kinds passed
 * to BarsRegion or ShredRegion. The other styles are cases of a switch built from rounded
 * rectangles, triangles, the triangle grid and the random regions. The tables are searched first,
 * so a number listed there never reaches the switch.
 */
#include "frames/RegionStyles.h"

#include <algorithm>
#include <stdexcept>

#include "frames/BarsRegion.h"
#include "frames/RaggedRegions.h"
#include "frames/RandomSquaresRegion.h"
#include "frames/TriangleRegion.h"
#include "platform/MulDiv.h"

namespace imagesaver {

namespace {

// Which extent a bar or shred style uses along each axis.
enum class Extent { None, Single, Double };

int ExtentOf(Extent e, int v) {
    // None gives 0, Single the extent and Double twice it; X = 150 gives 0, 150 or 300.
    return e == Extent::None ? 0 : e == Extent::Double ? 2 * v : v;
}

struct BarStyle {
    int Style;
    Extent A, B;
    bool Snap; // E = Z, else 0
    int Kh, Kv;
};

// clang-format off
constexpr BarStyle kBarStyles[] = {
    {60, Extent::Double, Extent::None, true, 1, 0},   {61, Extent::Double, Extent::None, true, 2, 0},
    {62, Extent::Double, Extent::None, true, 4, 0},   {63, Extent::Double, Extent::None, true, 5, 0},
    {64, Extent::Single, Extent::None, false, 3, 0},  {71, Extent::None, Extent::Double, true, 0, 1},
    {72, Extent::None, Extent::Double, true, 0, 2},   {73, Extent::None, Extent::Double, true, 0, 4},
    {74, Extent::None, Extent::Double, true, 0, 5},   {75, Extent::None, Extent::Single, false, 0, 3},
    {86, Extent::Double, Extent::Double, true, 1, 1}, {87, Extent::Double, Extent::Double, true, 1, 2},
    {88, Extent::Double, Extent::Double, true, 2, 1}, {89, Extent::Double, Extent::Double, true, 2, 2},
    {90, Extent::Double, Extent::Double, true, 4, 4}, {91, Extent::Double, Extent::Double, true, 4, 5},
    {92, Extent::Double, Extent::Double, true, 5, 4}, {93, Extent::Double, Extent::Double, true, 5, 5},
    {94, Extent::Single, Extent::Single, true, 1, 3}, {95, Extent::Single, Extent::Single, true, 2, 3},
    {96, Extent::Single, Extent::Single, true, 3, 1}, {97, Extent::Single, Extent::Single, true, 3, 2},
    {98, Extent::Single, Extent::Single, false, 3, 3},
};
// clang-format on

struct ShredStyle {
    int Style;
    bool Rows, Columns;
    int Kh, Kv;
};

// clang-format off
constexpr ShredStyle kShredStyles[] = {
    {65, true, false, 1, 0},  {66, true, false, 2, 0},  {67, true, false, 3, 0},
    {68, true, false, 4, 0},  {76, false, true, 0, 1},  {77, false, true, 0, 2},
    {78, false, true, 0, 3},  {79, false, true, 0, 4},  {100, true, true, 1, 1},
    {101, true, true, 1, 2},  {102, true, true, 2, 1},  {103, true, true, 2, 2},
    {104, true, true, 1, 3},  {105, true, true, 2, 3},  {106, true, true, 3, 1},
    {107, true, true, 3, 2},  {108, true, true, 3, 3},  {109, true, true, 4, 4},
};
// clang-format on

Region RoundRect(int l, int t, int r, int b, int ew, int eh) {
    return Region::FromRoundRect(TRect{l, t, r, b}, ew, eh);
}

// Style 117: a 10 × 10 grid of equal right triangles. They are integer translates of one
// triangle, so it is scan-converted once and its bands are repeated across the grid: a grid
// row is each band of the triangle once per cell, left to right (copies that meet merged),
// which is already the banded form. While the triangles stay within their cells' rows (the
// first half of the transition), the rows stack into the region as they are; once they reach
// into the next row, the rows are united.
Region TriangleGrid(int W, int H, int X) {
    const int a = X / 5;
    // b keeps the picture's aspect. At X = W the legs are W / 5 and H / 5, two cells each way; at
    // X = W / 2 they are one cell.
    const int b = MulDiv(a, H, W);
    const std::vector<TRect> shape = TriangleRegion({0, 0}, {a, 0}, {0, b}).Rects();
    // An empty triangle gives an empty grid, and the code below relies on shape having a front and
    // a back.
    if (shape.empty()) return Region();
    const auto rowTop = [H](int r) { return (r * H) / 10; };
    const auto addRow = [&](int top, std::vector<TRect>& out) {
        std::vector<TRect> band;
        // Each pass takes the run of shape rectangles sharing one Top, that is one band, and lays
        // ten copies of it side by side.
        for (std::size_t i = 0; i < shape.size();) {
            std::size_t j = i;
            band.clear();
            for (; j < shape.size() && shape[j].Top == shape[i].Top; ++j)
                for (int c = 0; c < 10; ++c)
                    band.push_back(OffsetRect(shape[j], (c * W) / 10, top));
            std::sort(band.begin(), band.end(),
                      [](const TRect& p, const TRect& q) { return p.Left < q.Left; });
            // Merging stops at first, so a band never joins the previous band's last rectangle.
            const std::size_t first = out.size();
            for (const TRect& r : band) {
                if (out.size() > first && r.Left <= out.back().Right)
                    out.back().Right = std::max(out.back().Right, r.Right);
                else
                    out.push_back(r);
            }
            i = j;
        }
    };
    bool stacked = shape.front().Top >= 0;
    // Only consecutive rows are compared: the triangle's bottom must not pass the next row's top,
    // which for H = 600 means a triangle at most 60 pixels tall. The last row may overhang, since
    // nothing follows it.
    for (int r = 0; r + 1 < 10 && stacked; ++r)
        stacked = rowTop(r) + shape.back().Bottom <= rowTop(r + 1);
    if (stacked) {
        std::vector<TRect> banded;
        for (int r = 0; r < 10; ++r) addRow(rowTop(r), banded);
        return Region::FromBands(banded);
    }
    Region grid;
    std::vector<TRect> row;
    for (int r = 0; r < 10; ++r) {
        row.clear();
        addRow(rowTop(r), row);
        // Overlapping rows are no longer in band order, so each becomes a region of its own and
        // the rows are united.
        grid.Union(Region::FromBands(row));
    }
    return grid;
}

Region Union(Region a, const Region& b) {
    // The first region is taken by value so two freshly built regions can be joined in one
    // expression.
    return std::move(a.Union(b));
}

} // namespace

Region StyleRegion(int style, const TProgressExtents& m, int progress) {
    const int W = m.W, H = m.H, X = m.X, Y = m.Y, Z = m.Z;
    const int w2 = W / 2, h2 = H / 2;

    for (const BarStyle& s : kBarStyles)
        if (s.Style == style)
            return BarsRegion(ExtentOf(s.A, X), ExtentOf(s.B, Y), W, H, s.Snap ? Z : 0, s.Kh, s.Kv);
    for (const ShredStyle& s : kShredStyles)
        if (s.Style == style)
            return ShredRegion(s.Rows ? X : 0, s.Columns ? Y : 0, W, H, s.Kh, s.Kv);

    switch (style) {
    // The rounded rectangle reaches 5 pixels past the top and bottom and far past the left, so
    // within the picture only its rounded right side, near 2X, shows.
    case 58: return RoundRect(-2 * W, -5, 2 * X, H + 5, 2 * W, 2 * W);
    case 59: return RoundRect(W - 2 * X, -5, 3 * W, H + 5, 2 * W, 2 * W);
    case 69: return RoundRect(-5, -2 * H, W + 5, 2 * Y, 2 * H, 2 * H);
    case 70: return RoundRect(-5, H - 2 * Y, W + 5, 3 * H, 2 * H, 2 * H);
    // The rectangle reaches beyond two sides, so one rounded corner sweeps across the picture from
    // the picture corner the rectangle covers.
    case 80: return RoundRect(-2 * W, -2 * H, 2 * X, 2 * Y, 2 * W, 2 * H);
    case 81: return RoundRect(W - 2 * X, -2 * H, 3 * W, 2 * Y, 2 * W, 2 * H);
    case 82: return RoundRect(-2 * W, H - 2 * Y, 2 * X, 3 * H, 2 * W, 2 * H);
    case 83: return RoundRect(W - 2 * X, H - 2 * Y, 3 * W, 3 * H, 2 * H, 2 * H);
    // Corner sizes of nine fifths of the full extents make the centred shape nearly an ellipse
    // with half-axes X and Y.
    case 84: return RoundRect(w2 - X, h2 - Y, w2 + X, h2 + Y, (9 * X) / 5, (9 * Y) / 5);
    case 85: {
        Region r = RoundRect(X - w2, Y - h2, (3 * W) / 2 - X, (3 * H) / 2 - Y, (9 * (W - X)) / 5,
                             (9 * (H - Y)) / 5);
        // At X = 0 the shape covers the whole picture and the XOR is empty. As the shape shrinks,
        // the XOR leaves the picture outside it, plus any part of the shape beyond the picture.
        r.Xor(Region(TRect{0, 0, W, H}));
        return r;
    }
    case 99: {
        Region r = BarsRegion(2 * X, 2 * Y, W, H, Z, 1, 1);
        // Keeps only the pixels that both bar patterns, kinds 1, 1 and 2, 2, cover.
        r.Intersect(BarsRegion(2 * X, 2 * Y, W, H, Z, 2, 2));
        return r;
    }
    // The legs are 2X and 2Y, so the hypotenuse just reaches the opposite corner when X = W and Y
    // = H, and the picture is covered only then.
    case 110: return TriangleRegion({0, 0}, {2 * X, 0}, {0, 2 * Y});
    case 111: return TriangleRegion({W, 0}, {W - 2 * X, 0}, {W, 2 * Y});
    case 112: return TriangleRegion({0, H}, {2 * X, H}, {0, H - 2 * Y});
    case 113: return TriangleRegion({W, H}, {W - 2 * X, H}, {W, H - 2 * Y});
    case 114:
        return Union(TriangleRegion({0, H}, {0, 0}, {X, H}),
                     TriangleRegion({W, H}, {W, 0}, {W - X, 0}));
    case 115:
        return Union(TriangleRegion({W, 0}, {0, 0}, {W, Y}),
                     TriangleRegion({W, H}, {0, H}, {0, H - Y}));
    case 116: {
        // Four triangles share the centre as a vertex, one growing along each edge.
        Region r = TriangleRegion({w2, h2}, {0, H}, {0, H - Y});
        r.Union(TriangleRegion({0, 0}, {X, 0}, {w2, h2}));
        r.Union(TriangleRegion({W - X, H}, {w2, h2}, {W, H}));
        r.Union(TriangleRegion({w2, h2}, {W, 0}, {W, Y}));
        return r;
    }
    case 117: return TriangleGrid(W, H, X);
    case 123: return FleckedRegion(X, Y, W, H, 1, 0);
    case 124: return FleckedRegion(X, Y, W, H, 2, 0);
    case 125: return FleckedRegion(X, Y, W, H, 0, 1);
    case 126: return FleckedRegion(X, Y, W, H, 0, 2);
    // The progress itself is the percentage of squares drawn.
    case 127: return RandomSquaresRegion(W, H, progress);
    default: throw std::invalid_argument("not a region style");
    }
}

} // namespace imagesaver
