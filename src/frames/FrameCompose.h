#pragma once

// One-pass compositions of a frame from the outgoing and the incoming picture. The frame
// sequence redraws the outgoing image over the whole frame buffer and then draws the incoming
// picture over part of it; when nothing looks at the buffer in between, these write every pixel
// once from the picture it ends up showing, with the same result.

#include "platform/BandPool.h"
#include "platform/Bitmap.h"
#include "platform/BitmapView.h"
#include "platform/Region.h"

namespace imagesaver {

// dest := inside within region; elsewhere outside's pixels, or dest's own when outside is null.
// All bitmaps have one size (std::invalid_argument otherwise); the region may reach outside.
// With a pool, the rows are composed in parallel bands.
void ComposeThroughRegion(Bitmap& dest, const Bitmap* outside, const Bitmap& inside,
                          const Region& region, BandPool* pool = nullptr);

// dest := from everywhere except hole (clipped to dest), which keeps what dest holds. Same sizes.
void CopyAround(BitmapView dest, const Bitmap& from, const TRect& hole);

} // namespace imagesaver
