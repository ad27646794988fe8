#pragma once

// The vocabulary of transition effects: entry n of the catalogue describes style n (1..150).

#include "frames/EffectProc.h"
#include "frames/StyleKind.h" // kEffectCount

namespace imagesaver {

struct TEffect {
    const char* Name;
    TEffectProc Proc;
    TComposedEffectProc Composed = nullptr; // see EffectProc.h; null for most effects
};

// Effects(n) for 1 ≤ n ≤ 150; the table is constant and complete from start-up. There is no
// entry 0; any n outside 1..150 throws std::out_of_range.
const TEffect& Effects(int n);

// What the frame engine's caller hands it for a style: the catalogue's procedure for 1..150,
// nullptr for 0 and for values outside TShowStyle, which name no entry.
TEffectProc CatalogueProc(int style);
// The one-pass form of the same procedure, where the effect has one; nullptr otherwise.
TComposedEffectProc CatalogueComposedProc(int style);

} // namespace imagesaver
