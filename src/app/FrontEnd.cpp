#include "app/FrontEnd.h"

#include <cstdio>

#include "startup/RunMode.h"

namespace imagesaver {

// The X11 desktop has no reliable "window in front" for a program that is not yet connected to
// it; nothing is restored then.
WindowId QtFrontEnd::ForegroundWindow() { return 0; }

// The windows come with the slideshow runtime and the settings dialog; until then the choice is
// reported, so the start-up path can be tried from a shell.
void QtFrontEnd::RunMainWindow(TMainWindow window) {
    (void)argc_;
    (void)argv_;
    std::printf("imagesaver: %.*s, main window %.*s, parent window %u\n",
                static_cast<int>(RunModeName(RunMode).size()), RunModeName(RunMode).data(),
                static_cast<int>(MainWindowName(window).size()), MainWindowName(window).data(),
                static_cast<unsigned>(ParentWindow));
}

void QtFrontEnd::SetForegroundWindow(WindowId) {}

} // namespace imagesaver
