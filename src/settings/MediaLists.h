#pragma once

// The "Pictures" and "Music" sections as ordered lists of usable paths.

#include "settings/Settings.h"

#include <string>
#include <string_view>

namespace imagesaver {

// Decodes one entry of the builder's notation in place ("**" stands for "=", prefixes
// "(URL) ", "(File) ", "(Resource) ", "(External) ", "(Favorites) ", links holding "://",
// folders ending in "\" or "/") and tells whether it points to something usable. A missing
// file is looked for, by its file-name part, in InstallFolder + "sample/" and in ExeFolder.
// A path found on disk is returned with "/" separators. Never throws.
bool ResolveMediaEntry(std::string& entry);

// Fills List from the section of SettingsFile, in file order: entries that do not resolve or
// whose value is 0 are dropped; for "Pictures" a folder expands into its pictures.
void ReadMediaList(std::string_view section, TMediaList& list);

// Appends the "*.jpg", then "*.gif", then "*.bmp" files of Folder, each group sorted without
// regard to letter case, skipping paths already in List (compared without regard to case).
void AddFolderPictures(std::string_view folder, TMediaList& list);

// Seeds the generator from the clock, then draws the items into a new order.
void ShuffleList(TMediaList& list);

} // namespace imagesaver
