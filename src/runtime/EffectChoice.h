#pragma once

// The transition effect for the next picture: its enabled set and the random draw.

#include "settings/EffectSet.h"
#include "settings/IniFile.h"

#include <string>
#include <string_view>

namespace imagesaver {

// The picture's key in section "effects": its file-name part without "[" and "]".
std::string EffectKey(std::string_view path);

// The "effects" entry for the picture when the section has one, else useEffects.
TEffectSet EnabledEffects(const IniFile& file, std::string_view picturePath,
                          const TEffectSet& useEffects);

// A member of 1..150 drawn uniformly with the process-wide generator, or 0 (a change in one
// frame) when the set has none there: a set holding only 0 or 151 would otherwise never end.
int ChooseEffect(const TEffectSet& enabled);

} // namespace imagesaver
