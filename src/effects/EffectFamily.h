#pragma once

// A family of effects is one table of {number, name, procedure}; the catalogue joins the tables.
// Keeping the numbers beside the names lets a test prove that the families cover 1..150 once.

#include <span>

#include "effects/Effect.h"

namespace imagesaver {

struct TEffectEntry {
    int Number;
    const char* Name;
    TEffectProc Proc;
    TComposedEffectProc Composed = nullptr; // the one-pass form, where the family has one
};

std::span<const TEffectEntry> BuiltInEffectTable(); // 1..127, drawn by the frame engine's code
std::span<const TEffectEntry> PushEffectTable();    // 128..135
std::span<const TEffectEntry> SlatEffectTable();    // 136..142, 145..148
std::span<const TEffectEntry> TurningEffectTable(); // 143, 144, 149, 150

// Every family, in the order the catalogue joins them.
std::span<const std::span<const TEffectEntry>> EffectFamilies();

} // namespace imagesaver
