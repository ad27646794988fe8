/*
 * Byte-level text helpers: ASCII-only case mapping underlies every case-insensitive comparison,
 * and the path helpers all split at the same point, found by FileNameStart. No function re-encodes
 * bytes.
 */
#include "platform/TextUtilities.h"

namespace imagesaver {

char AsciiLower(char c) {
    // Bytes outside A to Z, including those of UTF-8 sequences, pass unchanged.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    const char lower = AsciiLower(c);
    // Lowercasing first admits 'A' to 'F' as well: 'C' becomes 'c', which is 12.
    if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
    return -1;
}

std::string AsciiLowerCase(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = AsciiLower(c);
    return result;
}

std::string AsciiUpperCase(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = AsciiUpper(c);
    return result;
}

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

int PosText(std::string_view sub, std::string_view text) {
    // The 0-based find result becomes 1-based: "ab" in "xAB" is found at 1 and returns 2. An empty
    // sub matches at once and returns 1.
    const auto pos = AsciiLowerCase(text).find(AsciiLowerCase(sub));
    return pos == std::string::npos ? 0 : static_cast<int>(pos) + 1;
}

std::string RemoveChars(std::string_view text, std::string_view chars) {
    std::string result;
    result.reserve(text.size());
    for (char c : text)
        if (chars.find(c) == std::string_view::npos) result += c;
    return result;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    // An empty From would match at every position without advancing.
    if (from.empty()) return std::string(text);
    std::string result;
    result.reserve(text.size());
    std::size_t start = 0;
    // The search resumes after each match, so replaced text is never rescanned and matches never
    // overlap: "aaa" with From "aa" replaces once.
    for (auto pos = text.find(from); pos != std::string_view::npos; pos = text.find(from, start)) {
        result.append(text.substr(start, pos - start));
        result.append(to);
        start = pos + from.size();
    }
    result.append(text.substr(start));
    return result;
}

bool IsPathSeparator(char c) {
    return c == '\\' || c == '/';
}

namespace {
std::size_t FileNameStart(std::string_view path) {
    // ':' counts so that "C:x.jpg" has the file-name part "x.jpg".
    const auto pos = path.find_last_of("\\/:");
    return pos == std::string_view::npos ? 0 : pos + 1;
}
} // namespace

std::string FileNamePart(std::string_view path) {
    return std::string(path.substr(FileNameStart(path)));
}

// FolderPart followed by FileNamePart always gives back the whole path.
std::string FolderPart(std::string_view path) {
    return std::string(path.substr(0, FileNameStart(path)));
}

std::string FileExtension(std::string_view path) {
    const auto name = path.substr(FileNameStart(path));
    // Searching only the file-name part keeps a dot in a folder name from counting.
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

std::string FileBaseName(std::string_view path) {
    const auto name = path.substr(FileNameStart(path));
    const auto ext = FileExtension(path);
    if (ext.empty()) return std::string(name);
    // The extension is taken from this name, so find always succeeds.
    return std::string(name.substr(0, name.find(ext)));
}

std::string WithTrailingSeparator(std::string_view folder) {
    std::string result(folder);
    // An empty folder becomes "/".
    if (result.empty() || !IsPathSeparator(result.back())) result += '/';
    return result;
}

bool IsAbsolutePath(std::string_view path) {
    // A ':' anywhere counts, not only after a drive letter.
    return path.find(':') != std::string_view::npos || (!path.empty() && path.front() == '/');
}

std::string NativePath(std::string_view path) {
    std::string result(path);
    for (char& c : result)
        if (c == '\\') c = '/';
    return result;
}

} // namespace imagesaver
