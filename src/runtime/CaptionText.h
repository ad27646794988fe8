#pragma once

// The caption shown under a picture.

#include "settings/IniFile.h"
#include "settings/Settings.h"

#include <string>
#include <string_view>

namespace imagesaver {

// Empty when captions are off ("ForceHide" on, "Position" 0, or the preview window). Otherwise
// the picture's entry in section "captions" (its file-name part as key, any letter case), which
// may be empty on purpose, else the file name without its extension.
std::string CaptionFor(std::string_view picturePath, const TSettings& settings, const IniFile& file,
                       bool preview);

} // namespace imagesaver
