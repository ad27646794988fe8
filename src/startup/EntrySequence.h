#pragma once

// The saver's entry sequence: guard, parse, load, one main window, restore the foreground.
// The windows belong to the front end, which this code reaches only through SaverFrontEnd, so
// the sequence is tested without a display.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "startup/InstanceGuard.h"
#include "startup/MainWindow.h"
#include "startup/RunMode.h"

namespace imagesaver {

class SaverFrontEnd {
public:
    virtual ~SaverFrontEnd() = default;
    // The window in front now; 0 when the window system cannot tell.
    virtual WindowId ForegroundWindow() = 0;
    // Initialises the application, opens the window and runs the event loop until it closes.
    // Never called with TMainWindow::None.
    virtual void RunMainWindow(TMainWindow window) = 0;
    // Gives the foreground back to a window (best effort).
    virtual void SetForegroundWindow(WindowId window) = 0;
    // The system's password-change dialog owned by owner.
    virtual std::int32_t ChangePassword(WindowId owner);
};

// Runs the whole sequence once and gives the process's exit code (always 0). args are the
// arguments after the program name; executablePath locates the settings file. A second start
// while another instance holds the guard ends at once: no settings read, no window. The guard
// is held until the function returns, which is the end of the process.
int RunSaver(std::span<const std::string> args, const std::string& executablePath,
             SaverFrontEnd& frontEnd, std::string_view guardName = kInstanceGuardName);

} // namespace imagesaver
