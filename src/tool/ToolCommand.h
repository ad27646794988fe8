#pragma once

// The commands of imagesaver-tool, each in its own file; main.cpp lists them in the order
// the help shows them.

#include <CLI/CLI.hpp>

#include <stdexcept>

namespace imagesaver::tool {

// A failure the tool reports on stderr with exit status 1.
struct ToolError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Each adds its sub-command to the parser, with a callback that runs it once parsed.
void AddTransitionCommand(CLI::App& app);
void AddSettingsCommand(CLI::App& app);
void AddEffectsCommand(CLI::App& app);
void AddPrepareCommand(CLI::App& app);
void AddFrameCommand(CLI::App& app);
void AddGalleryCommand(CLI::App& app);
void AddVersionCommand(CLI::App& app);

} // namespace imagesaver::tool
