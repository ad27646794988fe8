#include "app/FrontEnd.h"

#include "control/qt/QtPictureDecoder.h"
#include "dialog/SettingsDialog.h"
#include "music/QtMusic.h"
#include "runtime/qt/FullscreenForm.h"
#include "runtime/qt/PreviewForm.h"
#include "startup/RunMode.h"

#include <QApplication>
#include <cstdio>

namespace imagesaver {

// The X11 desktop has no reliable "window in front" for a program that is not yet connected to
// it; nothing is restored then.
WindowId QtFrontEnd::ForegroundWindow() {
    return 0;
}

void QtFrontEnd::RunMainWindow(TMainWindow window) {
    QApplication app(argc_, argv_);
    RegisterQtPictureDecoder();
    switch (window) {
    case TMainWindow::TFullscreenForm: {
        // The music players live until the process ends, after the window.
        TQtMusic music;
        TFullscreenForm form(&music.Playback(), ScreenSaverDaemonWindow());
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
