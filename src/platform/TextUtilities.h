#pragma once

// Text helpers shared by the settings store, the driver and the dialog. Text is bytes: file names
// and values are never re-encoded, and letter case only concerns the letters A to Z. Positions
// count from 1; 0 means "not found".
//
// Path rules: "\" and "/" both separate folders; the file-name part is the text after the last
// "\", "/" or ":"; the extension is the text from the last "." of the file-name part, dot
// included, or empty when the file-name part has no ".".

#include "platform/TextCodec.h" // IsValidUtf8 and DisplayText, long declared here

#include <string>
#include <string_view>

namespace imagesaver {

char AsciiLower(char c);
char AsciiUpper(char c);
// The value of a hexadecimal digit (either letter case), or -1.
int HexDigit(char c);
std::string AsciiLowerCase(std::string_view text);
std::string AsciiUpperCase(std::string_view text);
// Equal when they differ only in the letter case of A..Z.
bool SameText(std::string_view a, std::string_view b);
// Position (1-based) of Sub in Text, both compared in lower case; 0 when absent.
int PosText(std::string_view sub, std::string_view text);
// Text without every character that occurs anywhere in Chars.
std::string RemoveChars(std::string_view text, std::string_view chars);
// Replaces every occurrence of From (non-empty) by To, left to right.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

bool IsPathSeparator(char c);                     // "\" or "/"
std::string FileNamePart(std::string_view path);  // after the last "\", "/" or ":"
std::string FolderPart(std::string_view path);    // up to and including that character
std::string FileExtension(std::string_view path); // ".jpg", or empty
// The file-name part up to the first occurrence of its extension (exact case):
// "C:\Savers\Image Saver.scr" → "Image Saver", "x.scr.old.scr" → "x", "README" → "README".
std::string FileBaseName(std::string_view path);
// Folder with a separator at the end ("/" is added when it ends in neither "\" nor "/").
std::string WithTrailingSeparator(std::string_view folder);
// Absolute in the program's sense: holds ":" or starts with "/".
bool IsAbsolutePath(std::string_view path);
// The path the file system understands: every "\" becomes "/".
std::string NativePath(std::string_view path);

} // namespace imagesaver
