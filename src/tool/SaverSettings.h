#pragma once

// The settings a saver beside a .002 file reads at start, for the commands that take such a file.

#include "platform/FileSystem.h"
#include "settings/SettingsStore.h"
#include "startup/LoadAllSettings.h"
#include "tool/ToolCommand.h"

#include <filesystem>
#include <string>

namespace imagesaver::tool {

// A saver finds its settings file by its own base name, which is its file name cut at the first
// occurrence of its extension. Pick an executable name whose base name is FILE's stem: an
// extension that does not occur in the stem.
inline std::string ExecutableBeside(const std::filesystem::path& settingsFile) {
    const std::string stem = settingsFile.stem().string();
    for (const char* extension : {".scr", ".exe", ".bin", ".002"}) {
        if (stem.find(extension) == std::string::npos)
            return (settingsFile.parent_path() / (stem + extension)).string();
    }
    return settingsFile.string();
}

// Refuses, without blocking, anything the saver would not read: a named pipe in the file's place
// must not hang the tool.
inline void CheckReadable(const std::string& file) {
    const auto content = ReadRegularFile(file, 1);
    if (!content.Outcome) throw ToolError(file + ": " + content.Outcome.Reason());
}

// Everything LoadAllSettings reads for a saver beside file; an error when that saver would read
// another file.
inline void LoadSaverSettings(const std::string& file) {
    namespace fs = std::filesystem;
    CheckReadable(file);
    const fs::path settingsFile = fs::absolute(fs::path(file)).lexically_normal();
    LoadAllSettings(ExecutableBeside(settingsFile));
    if (fs::path(SettingsFileName).lexically_normal() != settingsFile) {
        throw ToolError(file + ": a saver beside it reads " + SettingsFileName +
                        " (settings files are named after the saver, with the extension .002)");
    }
}

} // namespace imagesaver::tool
