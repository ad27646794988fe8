#include "app/FrontEnd.h"

#include "dialog/SettingsDialog.h"
#include "pictures/qt/QtPictureDecoder.h"
#include "runtime/qt/FullscreenForm.h"
#include "runtime/qt/PreviewForm.h"
#include "runtime/qt/ProcessEnd.h"
#include "startup/RunMode.h"

#include <QApplication>
#include <cstdio>
#include <unistd.h>

namespace imagesaver {

namespace {

// The one place the process ends at once: the windows ask for it where their event loop no
// longer ends by itself, and nothing is left to save then.
void EndNow() {
    std::fflush(nullptr);
    ::_exit(0);
}

} // namespace

// The X11 desktop has no reliable "window in front" for a program that is not yet connected to
// it; nothing is restored then.
WindowId QtFrontEnd::ForegroundWindow() {
    return 0;
}

void QtFrontEnd::RunMainWindow(TMainWindow window) {
    QApplication app(argc_, argv_);
    RegisterQtPictureDecoder();
    SetProcessEnd(EndNow);
    switch (window) {
    case TMainWindow::TFullscreenForm: {
        TFullscreenForm form(nullptr, ScreenSaverDaemonWindow());
        form.ShowSaver();
        QApplication::exec();
        break;
    }
    case TMainWindow::TPreviewForm: {
        TPreviewForm form(static_cast<std::uint32_t>(ParentWindow));
        form.FormShow();
        QApplication::exec();
        break;
    }
    case TMainWindow::TCommercePreviewForm: {
        TCommercePreviewForm form(static_cast<std::uint32_t>(ParentWindow));
        form.FormShow();
        QApplication::exec();
        break;
    }
    case TMainWindow::TDistributeConfigForm: RunSettingsDialog(); break;
    case TMainWindow::None: break;
    }
}

void QtFrontEnd::SetForegroundWindow(WindowId) {
}

} // namespace imagesaver
