/*
 * Runs the saver once. It takes the single-instance guard, parses the arguments and loads the
 * settings. It then either changes the password or runs one main window through the front end, and
 * after a full-screen run it restores the foreground window.
 */
#include "startup/EntrySequence.h"

#include "settings/Settings.h"
#include "startup/LoadAllSettings.h"
#include "startup/ScreenSaverPassword.h"

namespace imagesaver {

std::int32_t SaverFrontEnd::ChangePassword(WindowId owner) {
    return ChangeScreenSaverPassword(owner);
}

int RunSaver(std::span<const std::string> args, const std::string& executablePath,
             SaverFrontEnd& frontEnd, std::string_view guardName) {
    const InstanceGuard guard = InstanceGuard::Acquire(guardName);
    if (guard.AnotherInstanceRuns()) return 0;

    // The front end's foreground query is handed to the parser as a callback.
    ParseCommandLine(args, [&frontEnd] { return frontEnd.ForegroundWindow(); });
    LoadAllSettings(executablePath);

    if (RunMode == rmChangePassword) {
        // The result is of no use: the system's dialog told the user already.
        if (ParentWindow != 0) frontEnd.ChangePassword(ParentWindow);
        return 0;
    }
    // A static preview is chosen only in preview mode, and only when the settings allow it.
    const bool staticPreview = RunMode == rmPreview && StaticPreviewUsable(Settings);
    const TMainWindow window = ChooseMainWindow(RunMode, staticPreview);
    if (window != TMainWindow::None) frontEnd.RunMainWindow(window);

    if (RunMode == rmFullScreen && ForegroundWindowAtStart != 0)
        frontEnd.SetForegroundWindow(ForegroundWindowAtStart);
    return 0;
}

} // namespace imagesaver
