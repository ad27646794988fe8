#pragma once

// File-system services in the program's own terms (see TextUtilities.h for the path rules):
// every path may use "\" or "/" as separators.

#include <string>
#include <string_view>
#include <vector>

namespace imagesaver {

// A file test never passes for a folder and a folder test never passes for a file. Symbolic
// links are followed.
bool FileExists(std::string_view path);
bool DirectoryExists(std::string_view path);

// Case-insensitive match of a file name against a pattern of "*" and "?" (as "*.jpg").
bool MatchesPattern(std::string_view name, std::string_view pattern);

// Empties List, then adds the plain files (hidden ones too; never folders, never "." and "..")
// of Folder whose names match Pattern, in the order the file system returns them. With
// WithExtension the names are complete, else cut before their last ".".
void ListFiles(std::string_view folder, std::string_view pattern, std::vector<std::string>& list,
               bool withExtension);

// The full path the program was started by: argv[0] resolved against the working directory
// (when it holds a "/") or against PATH (when it does not), symbolic links left as they are, so
// a saver copied or linked under an author's name finds the settings file of that name. Falls
// back to /proc/self/exe.
std::string ExecutablePath(std::string_view argv0);
// The shell's display name of a file: its file name (there are no short 8.3 names here).
std::string ShellDisplayName(std::string_view path);

// Folder part of an executable path, ending in a separator.
std::string ExeFolder(std::string_view executablePath);

} // namespace imagesaver
