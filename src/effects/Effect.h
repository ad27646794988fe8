#pragma once

// The vocabulary of transition effects: entry n of the catalogue describes style n (1..150).

#include "platform/Bitmap.h"

namespace imagesaver {

// Draws one frame into Dest, which holds the complete outgoing image on entry; Src is the
// incoming picture of Dest's size; R = (0, 0, width, height); Progress is 1..99.
using TEffectProc = void (*)(Bitmap& Dest, const Bitmap& Src, const TRect& R, int Step,
                             int Progress);

struct TEffect {
    const char* Name;
    TEffectProc Proc;
};

inline constexpr int kEffectCount = 150;

// Effects(n) for 1 ≤ n ≤ 150; the table is constant and complete from start-up. There is no
// entry 0; any n outside 1..150 throws std::out_of_range.
const TEffect& Effects(int n);

} // namespace imagesaver
