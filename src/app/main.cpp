// The saver: guard, command line, settings, one main window (src/startup/EntrySequence.h).

#include "app/FrontEnd.h"
#include "platform/FileSystem.h"
#include "platform/HeapReuse.h"
#include "runtime/qt/ForeignWindow.h"
#include "startup/EntrySequence.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    imagesaver::KeepFrameMemoryForReuse();
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    // A screen-saver daemon that sets XSCREENSAVER_WINDOW and passes no switch wants the show in
    // that window; the settings dialog would open on top of its screen instead.
    if (args.empty() && imagesaver::ScreenSaverDaemonWindow() != 0) args.emplace_back("/s");
    imagesaver::QtFrontEnd frontEnd(argc, argv);
    imagesaver::RunSaver(args, imagesaver::ExecutablePath(argc > 0 ? argv[0] : ""), frontEnd);
    return frontEnd.ExitCode();
}
