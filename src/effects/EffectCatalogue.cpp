#include <array>
#include <stdexcept>
#include <string>

#include "effects/Effect.h"
#include "effects/EffectFamily.h"

namespace imagesaver {

std::span<const std::span<const TEffectEntry>> EffectFamilies() {
    static const std::array<std::span<const TEffectEntry>, 4> families{
        BuiltInEffectTable(), PushEffectTable(), SlatEffectTable(), TurningEffectTable()};
    return families;
}

namespace {

// The joined table, indexed by number − 1. A gap or a number claimed twice is a build fault of
// the family tables, not something a caller could recover from, so it fails loudly at first use.
std::array<TEffect, kEffectCount> JoinFamilies() {
    std::array<TEffect, kEffectCount> table{};
    const auto builtIn = BuiltInEffectTable();
    for (auto family : EffectFamilies()) {
        // The engine's own styles come from its family and only those (StyleKind.h).
        const bool engineFamily = family.data() == builtIn.data();
        for (const TEffectEntry& e : family) {
            if (e.Number < 1 || e.Number > kEffectCount)
                throw std::logic_error("effect number out of range: " + std::to_string(e.Number));
            if (IsBuiltInStyle(e.Number) != engineFamily)
                throw std::logic_error("effect in the wrong family: " + std::to_string(e.Number));
            TEffect& slot = table[static_cast<std::size_t>(e.Number - 1)];
            if (slot.Proc != nullptr)
                throw std::logic_error("effect number claimed twice: " + std::to_string(e.Number));
            slot = TEffect{e.Name, e.Proc, e.Composed};
        }
    }
    for (int n = 1; n <= kEffectCount; ++n)
        if (table[static_cast<std::size_t>(n - 1)].Proc == nullptr)
            throw std::logic_error("effect number missing: " + std::to_string(n));
    return table;
}

} // namespace

const TEffect& Effects(int n) {
    static const std::array<TEffect, kEffectCount> table = JoinFamilies();
    if (n < 1 || n > kEffectCount)
        throw std::out_of_range("no effect number " + std::to_string(n) + " (1.." +
                                std::to_string(kEffectCount) + ")");
    return table[static_cast<std::size_t>(n - 1)];
}

TEffectProc CatalogueProc(int style) {
    return style >= 1 && style <= kEffectCount ? Effects(style).Proc : nullptr;
}

TComposedEffectProc CatalogueComposedProc(int style) {
    return style >= 1 && style <= kEffectCount ? Effects(style).Composed : nullptr;
}

} // namespace imagesaver
