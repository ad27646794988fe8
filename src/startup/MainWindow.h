#pragma once

// Which main window a run opens. A plain decision, so it is tested without any window.

#include <string_view>

#include "startup/RunMode.h"

namespace imagesaver {

enum class TMainWindow {
    None,                  // a password change, or nothing to do
    TDistributeConfigForm, // the settings dialog
    TFullscreenForm,       // the slideshow
    TCommercePreviewForm,  // the fixed preview picture
    TPreviewForm,          // the live preview
};

// staticPreviewUsable: "Build_UseStaticPreview" is on and "Build_StaticImage" resolves to an
// existing file (StaticPreviewUsable in LoadAllSettings.h works that out from the settings).
// A password change never opens a window of the saver: with a window to own the system's dialog
// it runs that dialog and ends, without one it just ends.
TMainWindow ChooseMainWindow(TRunMode mode, bool staticPreviewUsable);

std::string_view MainWindowName(TMainWindow window);

} // namespace imagesaver
