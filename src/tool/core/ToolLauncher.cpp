// imagesaver-tool as started: a small program without Qt. Loading Qt's libraries costs a few
// milliseconds of every start, as much as a tenth of preparing a photo, and authors run
// prepare over whole folders; so this program runs prepare itself when the engine alone can
// (a JPEG or GIF picture, no caption, PNG or PPM out) and hands every other command line, help
// and mistakes included, unchanged to the full program (imagesaver-tool-qt), which answers as
// it always has.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "pictures/PictureDecoderRegistry.h"
#include "tool/ToolCommand.h"
#include "tool/core/PrepareRun.h"

namespace {

constexpr const char* kFullProgram = "imagesaver-tool-qt";

// Beside this program in the build, in the library-programs folder once installed.
std::string FullProgram() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return kFullProgram;
    const std::filesystem::path dir = self.parent_path();
    for (const std::filesystem::path& candidate :
         {dir / kFullProgram, dir / IMAGESAVER_TOOL_FULL_DIR / kFullProgram})
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.lexically_normal().string();
    return (dir / IMAGESAVER_TOOL_FULL_DIR / kFullProgram).lexically_normal().string();
}

int RunFullProgram(char** argv) {
    const std::string full = FullProgram();
    std::fflush(nullptr);
    ::execv(full.c_str(), argv); // argv[0] stays, so help and messages name imagesaver-tool
    std::fprintf(stderr, "imagesaver-tool: cannot run %s: %s\n", full.c_str(),
                 std::strerror(errno));
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    using namespace imagesaver::tool;
    if (argc < 2 || std::strcmp(argv[1], "prepare") != 0) return RunFullProgram(argv);
    PrepareArguments a;
    {
        CLI::App app;
        app.require_subcommand(1);
        AddPrepareOptions(app, a);
        try {
            app.parse(argc, argv);
        } catch (const CLI::Error&) {
            return RunFullProgram(argv);
        }
    }
    if (PrepareNeedsQt(a)) return RunFullProgram(argv);
    try {
        PrepareServices engineOnly;
        engineOnly.Decoders = &imagesaver::BuiltInPictureDecoders();
        RunPrepare(a, engineOnly);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "imagesaver-tool: %s\n", e.what());
        return 1;
    }
    return 0;
}
