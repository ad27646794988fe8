#pragma once

#include "platform/BandPool.h"
#include "platform/Bitmap.h"
#include "platform/BitmapView.h"
#include "platform/Rect.h"

namespace imagesaver {

// The fade of style 118 at progress p (0..100): per colour channel
//   dest := (from · (100 − p)) div 100 + (p · to) div 100,
// two separately truncated terms whose sum never exceeds 255. from may be dest itself (the
// frame buffer holding the outgoing image). All three bitmaps have one size
// (std::invalid_argument otherwise). With a pool, the rows are blended in parallel bands.
// The widest vectors the processor has are used unless the portable loop is asked for, and
// a frame larger than the caches is written past them (streaming stores); the tests hold
// every kernel to the rule.
enum class FadeVectors { Widest, Portable, Streaming };
void BlendImages(Bitmap& dest, const Bitmap& from, const Bitmap& to, int p,
                 BandPool* pool = nullptr, FadeVectors vectors = FadeVectors::Widest);

// The same fade for the pixels of one rectangle of the pictures (source, in from and to, which
// have one size), written to dest with its top left corner at (x, y): a window shows a fade
// frame by blending straight into its own image (a view of it). std::out_of_range when either
// rectangle leaves its bitmap.
void BlendRect(BitmapView dest, int x, int y, const Bitmap& from, const Bitmap& to,
               const TRect& source, int p, BandPool* pool = nullptr,
               FadeVectors vectors = FadeVectors::Widest);

} // namespace imagesaver
