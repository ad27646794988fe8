#include "effects/MoveWithin.h"

#include <cstring>
#include <vector>

#include "platform/Blit.h"

namespace imagesaver {

namespace {

bool Inside(const TRect& r, const Bitmap& b) {
    return r.Left >= 0 && r.Top >= 0 && r.Right <= b.Width() && r.Bottom <= b.Height() &&
           !IsRectEmpty(r);
}

// Which source position (counted from the source's start) feeds each destination position when
// `length` positions are stretched into `toLength`, learnt from the platform's own stretching of
// a numbered line, so the sampling is exactly StretchRect's. Nearest-neighbour sampling is
// separable, so one line per axis tells it for the whole rectangle. Empty when the platform drew
// nothing (the caller then copies through a snapshot).
std::vector<int> SourceOf(int length, int toLength, bool vertical) {
    Bitmap numbered(vertical ? 1 : length, vertical ? length : 1);
    Pixel* line = numbered.Data();
    for (int i = 0; i < length; ++i) line[i] = kOpaque | static_cast<Pixel>(i);
    Bitmap sampled(vertical ? 1 : toLength, vertical ? toLength : 1, 0);
    if (vertical)
        StretchCopy(sampled, 0, 0, 1, toLength, numbered, 0, 0, 1, length);
    else
        StretchCopy(sampled, 0, 0, toLength, 1, numbered, 0, 0, length, 1);
    std::vector<int> source(static_cast<std::size_t>(toLength));
    for (int i = 0; i < toLength; ++i) {
        const Pixel p = sampled.Data()[i];
        if ((p & kOpaque) == 0) return {};
        source[static_cast<std::size_t>(i)] = static_cast<int>(p & 0xffffffu);
    }
    return source;
}

// The order in which positions to.start + i can be written from from.start + source[i] in place,
// every source read before anything overwrites it: +1 ascending, −1 descending, 0 none.
int InPlaceOrder(const std::vector<int>& source, int toStart, int fromStart) {
    const int n = static_cast<int>(source.size());
    bool ascending = true, descending = true;
    for (int i = 0; i < n && (ascending || descending); ++i) {
        const int t = toStart + i, s = fromStart + source[static_cast<std::size_t>(i)];
        // Ascending, [toStart, t) is written already; descending, (t, toStart + n).
        if (s < t && s >= toStart) ascending = false;
        if (s > t && s < toStart + n) descending = false;
    }
    return ascending ? 1 : descending ? -1 : 0;
}

// Rows keep their vertical place; each row is regathered in place.
void MoveAlongRows(Bitmap& b, const TRect& to, const TRect& from) {
    const int fromW = RectWidth(from), toW = RectWidth(to);
    if (fromW == toW) {
        for (int y = to.Top; y < to.Bottom; ++y) {
            Pixel* row = b.Row(y);
            std::memmove(row + to.Left, row + from.Left,
                         sizeof(Pixel) * static_cast<std::size_t>(toW));
        }
        return;
    }
    std::vector<int> source = SourceOf(fromW, toW, false);
    if (source.empty()) {
        const Bitmap snapshot = b;
        StretchRect(b, to, snapshot, from);
        return;
    }
    for (int& s : source) s += from.Left;
    const int order = InPlaceOrder(source, to.Left, 0);
    const int* columns = source.data();
    std::vector<Pixel> buffer(order == 0 ? static_cast<std::size_t>(b.Width()) : 0);
    for (int y = to.Top; y < to.Bottom; ++y) {
        Pixel* row = b.Row(y);
        Pixel* out = row + to.Left;
        if (order > 0) {
            for (int i = 0; i < toW; ++i) out[i] = row[columns[i]];
        } else if (order < 0) {
            for (int i = toW - 1; i >= 0; --i) out[i] = row[columns[i]];
        } else {
            std::memcpy(buffer.data(), row, sizeof(Pixel) * buffer.size());
            for (int i = 0; i < toW; ++i) out[i] = buffer[static_cast<std::size_t>(columns[i])];
        }
    }
}

// Whole rows move up or down, copied in the order that reads every source row before it is
// overwritten. Returns false when no such order exists.
bool MoveWholeRows(Bitmap& b, const TRect& to, const TRect& from) {
    const int fromH = RectHeight(from), toH = RectHeight(to);
    const std::size_t rowBytes = sizeof(Pixel) * static_cast<std::size_t>(b.Width());
    if (fromH == toH) {
        std::memmove(b.Row(to.Top), b.Row(from.Top), rowBytes * static_cast<std::size_t>(toH));
        return true;
    }
    const std::vector<int> source = SourceOf(fromH, toH, true);
    if (source.empty()) return false;
    const int order = InPlaceOrder(source, to.Top, from.Top);
    if (order == 0) return false;
    for (int k = 0; k < toH; ++k) {
        const int i = order > 0 ? k : toH - 1 - k;
        const int dy = to.Top + i, sy = from.Top + source[static_cast<std::size_t>(i)];
        if (sy != dy) std::memcpy(b.Row(dy), b.Row(sy), rowBytes);
    }
    return true;
}

} // namespace

void MoveWithin(Bitmap& b, const TRect& to, const TRect& from) {
    // A zero extent draws nothing; a negative one mirrors, which the snapshot path handles.
    if (RectWidth(to) == 0 || RectHeight(to) == 0 || RectWidth(from) == 0 ||
        RectHeight(from) == 0 || b.Empty())
        return;
    if (Inside(to, b) && Inside(from, b)) {
        if (to.Top == from.Top && to.Bottom == from.Bottom) return MoveAlongRows(b, to, from);
        const bool wholeRows =
            to.Left == 0 && from.Left == 0 && to.Right == b.Width() && from.Right == b.Width();
        if (wholeRows && MoveWholeRows(b, to, from)) return;
    }
    const Bitmap snapshot = b;
    StretchRect(b, to, snapshot, from);
}

} // namespace imagesaver
