#pragma once

// Locating, reading and writing the ".002" settings file. Order at start: OpenSettingsFile,
// ReadSettings, then the media lists (MediaLists.h).

#include "settings/IniFile.h"
#include "settings/Settings.h"

#include <iosfwd>
#include <string>

namespace imagesaver {

// ExeFolder + SaverBaseName + ".002".
extern std::string SettingsFileName;
// Open on SettingsFileName from start to exit; read at start and by the driver ("captions",
// "effects"), written only by SaveSettings.
extern IniFile SettingsFile;

// Empties the media lists, computes the derived paths from the executable's full path
// (see ExecutablePath in platform/FileSystem.h) and opens SettingsFile on SettingsFileName.
// Never fails for a missing file: its reads give the defaults. Each call re-opens the file.
void OpenSettingsFile(const std::string& executablePath);

// Reads every key into Settings with its kind and default. Never fails for bad values.
void ReadSettings();

// Writes the written-back keys (81, in their fixed order) and replaces the file (atomically
// where its folder allows it, else in place; see ReplaceFileContent). On failure SettingsFile
// keeps its content, the file is as it was (should an in-place rewrite fail and its old content
// not go back, the reason says so), the reason, with what the user can do, goes to *error (when
// given) and the result is false.
bool SaveSettings(std::string* error = nullptr);

// Every field of the record in order. Text: one "Name=value" line per field (a list gives its
// entry count, then one "Name[i]=entry" line per entry, i from 1). JSON: one object whose member
// names are the field names; strings are shown as UTF-8 (bytes that are not valid UTF-8 are
// decoded as Windows-1252).
void DumpSettings(const TSettings& settings, std::ostream& out, bool json);
inline void DumpSettings(std::ostream& out, bool json) {
    DumpSettings(Settings, out, json);
}

} // namespace imagesaver
