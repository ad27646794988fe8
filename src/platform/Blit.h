#pragma once

// Block copies over bitmaps. Every operation clips to the destination (and to the source where
// it reads one), so callers may pass rectangles that reach outside either. A destination may be
// a view (a Bitmap converts to one); a copy from a bitmap onto itself must be given the whole
// bitmap as its destination, not a part of it.

#include <cstddef>
#include <memory>

#include "platform/Bitmap.h"
#include "platform/BitmapView.h"
#include "platform/ChangeArea.h"
#include "platform/Region.h"

namespace imagesaver {

void FillRect(BitmapView dest, const TRect& r, Pixel color);

// Draws src unscaled with its top-left corner at (x, y).
void DrawBitmap(BitmapView dest, int x, int y, const Bitmap& src);
// Copies srcRect of src unscaled to (x, y) of dest.
void CopyRect(BitmapView dest, int x, int y, const Bitmap& src, const TRect& srcRect);

// The column table of the last stretched copy made with it. A caller that stretches row after
// row with the same columns (a picture moved one row at a time) keeps one for the run and hands
// it to each copy, so the table is computed once; a copy without one computes its own. It
// belongs to its owner and is not shared between threads.
class StretchColumns {
public:
    StretchColumns();
    ~StretchColumns();
    StretchColumns(const StretchColumns&) = delete;
    StretchColumns& operator=(const StretchColumns&) = delete;

    struct Table; // Blit.cpp
    Table& Get() { return *table_; }

private:
    std::unique_ptr<Table> table_;
};

// Copies the source rectangle (sx, sy, sw, sh) stretched onto the destination rectangle
// (dx, dy, dw, dh), nearest neighbour, sampling the source at each destination pixel's centre.
// Extents are signed: a negative extent mirrors that axis, as a stretching block copy does.
// A negative extent e at origin o covers the pixels o + e + 1 .. o − 2 (its two edges lie one
// pixel outside the pixels drawn), so the rectangle (L, R) mirrored as Left := R + 1,
// Right := L − 1 covers exactly L .. R − 1 (Blit.cpp states the conventions in full).
// Only the part inside dest is drawn; a copy whose source is dest reads the source as it was.
void StretchCopy(BitmapView dest, int dx, int dy, int dw, int dh, const Bitmap& src, int sx, int sy,
                 int sw, int sh, StretchColumns* columns = nullptr);
// StretchCopy from rectangle to rectangle.
void StretchRect(BitmapView dest, const TRect& destRect, const Bitmap& src, const TRect& srcRect,
                 StretchColumns* columns = nullptr);

// Draws src unscaled at (0, 0) onto dest, changing only the pixels inside clip.
void DrawThroughRegion(Bitmap& dest, const Bitmap& src, const Region& clip);

// A frame of at least this many bytes outgrows the caches that would keep it for the window's
// copy: writers stream its whole cache lines past the caches rather than read each line first.
inline constexpr std::size_t kStreamingBytes = std::size_t{16} << 20;

// Turns a frame that shows inside within before (and outside elsewhere) into one that shows
// inside within now: inside is drawn where now holds and before does not, outside where before
// holds and now does not; every other pixel is left as it is. One walk over both regions' bands,
// with no region built for the difference. Clipped to the three bitmaps; inside and outside must
// not be dest. When changed is given, the spans drawn are added to it, band by band.
void DrawRegionChange(Bitmap& dest, const Bitmap& inside, const Bitmap& outside,
                      const Region& before, const Region& now, ChangeArea* changed = nullptr);

// Repeats tile over r, starting at r's top-left corner.
void TileBitmap(Bitmap& dest, const TRect& r, const Bitmap& tile);

} // namespace imagesaver
