// imagesaver-tool settings FILE [--json]: shows what a saver beside FILE reads at start.

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "startup/LoadAllSettings.h"
#include "tool/ToolCommand.h"

namespace imagesaver::tool {
namespace {

namespace fs = std::filesystem;

// A saver finds its settings file by its own base name, which is its file name cut at the first
// occurrence of its extension. Pick an executable name whose base name is FILE's stem: an
// extension that does not occur in the stem.
std::string ExecutableBeside(const fs::path& settingsFile) {
    const std::string stem = settingsFile.stem().string();
    for (const char* extension : {".scr", ".exe", ".bin", ".002"}) {
        if (stem.find(extension) == std::string::npos)
            return (settingsFile.parent_path() / (stem + extension)).string();
    }
    return settingsFile.string();
}

void CheckReadable(const std::string& file) {
    std::error_code error;
    if (!fs::exists(file, error)) throw ToolError(file + ": no such file");
    if (fs::is_directory(file, error)) throw ToolError(file + ": is a folder, not a settings file");
    std::ifstream in(file, std::ios::binary);
    char byte;
    if (!in || (!in.get(byte) && in.bad()))
        throw ToolError(file + ": cannot read: " + std::strerror(errno));
}

void Run(const std::string& file, bool json) {
    CheckReadable(file);
    const fs::path settingsFile = fs::absolute(fs::path(file)).lexically_normal();
    LoadAllSettings(ExecutableBeside(settingsFile));
    if (fs::path(SettingsFileName).lexically_normal() != settingsFile) {
        throw ToolError(file + ": a saver beside it reads " + SettingsFileName +
                        " (settings files are named after the saver, with the extension .002)");
    }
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
