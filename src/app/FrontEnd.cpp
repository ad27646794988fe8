#include "app/FrontEnd.h"

#include "app/DisplayCheck.h"
#include "dialog/SettingsDialog.h"
#include "pictures/qt/QtPictureDecoder.h"
#include "runtime/qt/FullscreenForm.h"
#include "runtime/qt/PreviewForm.h"
#include "startup/RunMode.h"

#include <QApplication>
#include <cstdio>
#include <string>
#include <string_view>

namespace imagesaver {

// The X11 desktop has no reliable "window in front" for a program that is not yet connected to
// it; nothing is restored then.
WindowId QtFrontEnd::ForegroundWindow() {
    return 0;
}

void QtFrontEnd::RunMainWindow(TMainWindow window) {
    std::string why;
    if (!DisplayAvailable(&why)) {
        const std::string_view path = argc_ > 0 && argv_[0] ? argv_[0] : "imagesaver";
        const std::string_view name = path.substr(path.find_last_of('/') + 1);
        std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(name.size()), name.data(), why.c_str());
        exitCode_ = 1;
        return;
    }
    QApplication app(argc_, argv_);
    RegisterQtPictureDecoder();
    switch (window) {
    case TMainWindow::TFullscreenForm: {
        TFullscreenForm form(nullptr, ScreenSaverDaemonWindow());
        form.ShowSaver();
        QApplication::exec();
        break;
    }
    case TMainWindow::TPreviewForm: {
        TPreviewForm form(static_cast<std::uint32_t>(ParentWindow));
        // A host window that does not exist (any more): nothing to preview in.
        if (ParentWindow != 0 && !form.Embedded()) break;
        form.FormShow();
        QApplication::exec();
        break;
    }
    case TMainWindow::TCommercePreviewForm: {
        TCommercePreviewForm form(static_cast<std::uint32_t>(ParentWindow));
        if (ParentWindow != 0 && !form.Embedded()) break;
        form.FormShow();
        QApplication::exec();
        break;
    }
    case TMainWindow::TDistributeConfigForm:
        RunSettingsDialog();
        break;
    case TMainWindow::None:
        break;
    }
}

void QtFrontEnd::SetForegroundWindow(WindowId) {
}

} // namespace imagesaver
