// imagesaver-tool settings FILE [--json]: shows what a saver beside FILE reads at start.

#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "tool/SaverSettings.h"
#include "tool/ToolCommand.h"

#include <iostream>
#include <memory>
#include <string>

namespace imagesaver::tool {
namespace {

void Run(const std::string& file, bool json) {
    LoadSaverSettings(file);
    DumpSettings(Settings, std::cout, json);
    std::cout.flush();
    if (!std::cout) throw ToolError("cannot write the output");
}

} // namespace

void AddSettingsCommand(CLI::App& app) {
    auto* cmd = app.add_subcommand(
        "settings", "read a .002 settings file as a saver beside it would and print every "
                    "setting, then the picture and music lists as resolved");
    auto file = std::make_shared<std::string>();
    auto json = std::make_shared<bool>(false);
    cmd->add_option("FILE", *file, "the settings file (its folder is taken as the saver's)")
        ->required();
    cmd->add_flag("--json", *json, "one JSON object whose members are the settings' field names");
    cmd->callback([file, json] { Run(*file, *json); });
}

} // namespace imagesaver::tool
