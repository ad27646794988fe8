// imagesaver-tool: the command line for authors and for diagnosing a saver. It never goes
// through the saver's own command-line rules.

#include <cstdio>
#include <exception>

#include "platform/HeapReuse.h"
#include "tool/ToolCommand.h"

namespace {

using imagesaver::tool::ToolError;

// The commands, in the order the help lists them.
constexpr void (*kCommands[])(CLI::App&) = {
    imagesaver::tool::AddTransitionCommand, imagesaver::tool::AddRenderCommand,
    imagesaver::tool::AddSettingsCommand,   imagesaver::tool::AddEffectsCommand,
    imagesaver::tool::AddPrepareCommand,    imagesaver::tool::AddFrameCommand,
    imagesaver::tool::AddGalleryCommand,    imagesaver::tool::AddVersionCommand,
};

} // namespace

int main(int argc, char** argv) {
    imagesaver::KeepFrameMemoryForReuse();
    CLI::App app{"imagesaver-tool: inspect a saver's settings, effects and pictures"};
    app.require_subcommand(1);
    for (auto add : kCommands) add(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 1;
    } catch (const ToolError& e) {
        std::fprintf(stderr, "imagesaver-tool: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "imagesaver-tool: %s\n", e.what());
        return 1;
    }
    return 0;
}
