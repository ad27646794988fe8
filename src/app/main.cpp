// The saver: guard, command line, settings, one main window (src/startup/EntrySequence.h).

#include <string>
#include <vector>

#include "app/FrontEnd.h"
#include "platform/FileSystem.h"
#include "startup/EntrySequence.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    imagesaver::QtFrontEnd frontEnd(argc, argv);
    return imagesaver::RunSaver(args, imagesaver::ExecutablePath(argc > 0 ? argv[0] : ""),
                                frontEnd);
}
