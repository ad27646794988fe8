#pragma once

// Loading everything once at start: nothing is re-read while the saver runs.

#include <string>

#include "settings/Settings.h"

namespace imagesaver {

// In this order: seed the pseudo-random generator from the clock; locate and open the settings
// file beside executablePath and read every setting; read the "Pictures" and "Music" lists;
// shuffle the picture list when "ImageSequence" is 2.
void LoadAllSettings(const std::string& executablePath);

// "Build_UseStaticPreview" is on and "Build_StaticImage" resolves to an existing file. The
// resolution replaces the stored value by the resolved path, as the preview window expects.
// A link or a folder is no file to show, so it does not count.
bool StaticPreviewUsable(TSettings& settings);

} // namespace imagesaver
