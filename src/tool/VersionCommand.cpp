/*
 * Registers a "version" subcommand whose callback prints the tool's name and version.
 */
#include <cstdio>

#include "tool/ToolCommand.h"

namespace imagesaver::tool {
void AddVersionCommand(CLI::App& app) {
    auto* cmd = app.add_subcommand("version", "print the tool's version");
    cmd->callback([] { std::printf("imagesaver-tool 0.1.0\n"); });
}

} // namespace imagesaver::tool
