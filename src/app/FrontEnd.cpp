#include "app/FrontEnd.h"

#include "app/DisplayCheck.h"
#include "control/qt/PictureLoadThreads.h"
#include "dialog/SettingsDialog.h"
#include "music/QtMusic.h"
#include "runtime/qt/FullscreenForm.h"
#include "runtime/qt/PreviewForm.h"
#include "runtime/qt/ProcessEnd.h"
#include "startup/RunMode.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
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
    std::string why;
    if (!DisplayAvailable(&why)) {
        const std::string_view path = argc_ > 0 && argv_[0] ? argv_[0] : "imagesaver";
        const std::string_view name = path.substr(path.find_last_of('/') + 1);
        std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(name.size()), name.data(), why.c_str());
        exitCode_ = 1;
        return;
    }
    QApplication app(argc_, argv_);
    SetProcessEnd(EndNow);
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
    case TMainWindow::TDistributeConfigForm: RunSettingsDialog(); break;
    case TMainWindow::None: break;
    }
    // A picture still decoding on a load thread was abandoned with its window: the process ends
    // now instead of tearing down, under that thread, what its decoder may still be using.
    if (PictureLoadThreads::Running() > 0) {
        std::fflush(nullptr);
        std::_Exit(0);
    }
}

void QtFrontEnd::SetForegroundWindow(WindowId) {
}

} // namespace imagesaver
