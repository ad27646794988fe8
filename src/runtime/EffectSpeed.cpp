/*
 * Maps the setting to a row of a table: setting 3 gives Step 4 and Delay 30 ms.
 */
#include "runtime/EffectSpeed.h"

namespace imagesaver {

std::optional<TransitionSpeed> SpeedForSetting(int effectSpeed2) {
    static constexpr TransitionSpeed kTable[] = {{10, 1}, {6, 20}, {4, 30}, {2, 30}, {1, 30}};
    if (effectSpeed2 < 1 || effectSpeed2 > 5) return std::nullopt;
    return kTable[effectSpeed2 - 1];
}

} // namespace imagesaver
