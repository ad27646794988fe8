/*
 * Maps a run mode to the main window it opens and gives each window a printable name. Both are
 * plain switches, so they run without any window system.
 */
#include "startup/MainWindow.h"

namespace imagesaver {

TMainWindow ChooseMainWindow(TRunMode mode, bool staticPreviewUsable) {
    switch (mode) {
    case rmSettings: return TMainWindow::TDistributeConfigForm;
    case rmFullScreen: return TMainWindow::TFullscreenForm;
    case rmPreview:
        // A preview shows the fixed picture only when the caller found it usable; otherwise it
        // shows the live preview.
        return staticPreviewUsable ? TMainWindow::TCommercePreviewForm : TMainWindow::TPreviewForm;
    case rmChangePassword: return TMainWindow::None;
    }
    // Reached only for a value outside the enumerators, such as an integer cast to TRunMode.
    return TMainWindow::None;
}

std::string_view MainWindowName(TMainWindow window) {
    switch (window) {
    case TMainWindow::None: return "none";
    case TMainWindow::TDistributeConfigForm: return "TDistributeConfigForm";
    case TMainWindow::TFullscreenForm: return "TFullscreenForm";
    case TMainWindow::TCommercePreviewForm: return "TCommercePreviewForm";
    case TMainWindow::TPreviewForm: return "TPreviewForm";
    }
    // Reached only for a value outside the enumerators.
    return "?";
}

} // namespace imagesaver
