#pragma once

// "EffectSpeed2" as the control's Step (percent per frame) and Delay (ms per frame).

#include <cstdint>
#include <optional>

namespace imagesaver {

struct TransitionSpeed {
    int Step;
    std::uint16_t Delay;
    friend bool operator==(const TransitionSpeed&, const TransitionSpeed&) = default;
};

// 1 fastest to 5 slowest; any other value leaves the control's own pace (nullopt).
std::optional<TransitionSpeed> SpeedForSetting(int effectSpeed2);

} // namespace imagesaver
