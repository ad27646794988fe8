#pragma once

// File-system services in the program's own terms (see TextUtilities.h for the path rules):
// every path may use "\" or "/" as separators.

#include "platform/Status.h"

#include <cstddef>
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

// A regular file read whole (FileContent.cpp).
struct RegularFileContent {
    Status Outcome;         // why the file could not be read, if it could not
    bool Missing = false;   // the file does not exist (Outcome then fails too)
    bool Truncated = false; // the file is longer than the limit; Bytes holds the first part
    std::string Bytes;
};
// Reads Path (a native path) up to Limit bytes without ever blocking: anything that is not a
// regular file (a folder, a named pipe, a device) is refused unread.
RegularFileContent ReadRegularFile(const std::string& path, std::size_t limit);

// Replaces the content of the regular file Path (a native path; a symbolic link is followed and
// kept), or creates it with mode 0666 less the umask. Mode and owner are kept.
// - Where the folder allows it the replacement is atomic: the new content is written and synced
//   as a new file in the same folder (unnamed where the file system allows it) and renamed over
//   the old one, so a crash at any point leaves the old or the new content. A named temporary
//   file that a killed save left behind is removed by the next save into that folder.
// - Where only the file itself is writable (a folder the user may not change, or a file owned by
//   someone else, whose ownership a rename would take over), the file is rewritten in place:
//   written, cut to length and synced; on failure the old content is written back, and the
//   reason says whether that worked.
// - A file the user may not write is never changed.
Status ReplaceFileContent(const std::string& path, std::string_view bytes);

// The prefix of the temporary files ReplaceFileContent makes for FileName: ".FileName.".
std::string ReplacementPrefix(std::string_view fileName);

} // namespace imagesaver
