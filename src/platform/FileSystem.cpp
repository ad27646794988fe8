/*
 * Path helpers over POSIX calls. The existence checks and ListFiles use stat, which follows links.
 * ListFiles filters folder entries with MatchesPattern. ExecutablePath finds the running program:
 * it takes argv0 as given when it has a slash, otherwise searches PATH, and falls back to
 * /proc/self/exe. Paths it finds are made absolute and tidied.
 */
#include "platform/FileSystem.h"

#include "platform/TextUtilities.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace imagesaver {

namespace {
bool StatPath(std::string_view path, struct stat& st) {
    // An empty path counts as missing, and stat is never called for it.
    if (path.empty()) return false;
    const auto native = NativePath(path);
    return ::stat(native.c_str(), &st) == 0;
}
} // namespace

bool FileExists(std::string_view path) {
    struct stat st {};
    // Any existing entry that is not a folder counts, including pipes and devices.
    return StatPath(path, st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(std::string_view path) {
    struct stat st {};
    return StatPath(path, st) && S_ISDIR(st.st_mode);
}

// '?' matches any single character, '*' matches any run of characters, and other characters
// compare ASCII case-insensitively. The whole name must match. For "ab.txt" against "*.txt", the
// '.' fails at 'a' and at 'b', the star takes one more character each time, and the match then
// succeeds.
bool MatchesPattern(std::string_view name, std::string_view pattern) {
    // Greedy matching with one back-tracking point: linear in practice, never exponential.
    std::size_t n = 0, p = 0;
    std::size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == '?' || AsciiLower(pattern[p]) == AsciiLower(name[n]))) {
            ++n, ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            // Only the latest star is retried: it absorbs one more name character and the pattern
            // resumes just after it.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

void ListFiles(std::string_view folder, std::string_view pattern, std::vector<std::string>& list,
               bool withExtension) {
    // An unreadable folder leaves the list empty. Names come in readdir order, not sorted.
    list.clear();
    const auto dirPath = NativePath(WithTrailingSeparator(folder));
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(dirPath.c_str()), ::closedir);
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (!MatchesPattern(name, pattern)) continue;
        struct stat st {};
        const auto full = dirPath + std::string(name);
        if (::stat(full.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        if (withExtension) {
            list.emplace_back(name);
        } else {
            const auto dot = name.rfind('.');
            // Strips from the last dot onward: "a.b.txt" gives "a.b", ".profile" gives "", and a
            // name with no dot stays whole because substr takes npos as the end.
            list.emplace_back(name.substr(0, dot));
        }
    }
}

namespace {

std::string CurrentDirectory() {
    std::string buffer(PATH_MAX, '\0');
    if (!::getcwd(buffer.data(), buffer.size())) return {};
    // getcwd writes a NUL-terminated string, so its length gives the real size of the directory
    // path.
    buffer.resize(std::char_traits<char>::length(buffer.c_str()));
    return buffer;
}

// Drops "./" segments and doubled slashes; ".." is kept, since folding it would be wrong
// across a symbolic link.
std::string TidyPath(const std::string& path) {
    std::string result;
    result.reserve(path.size());
    std::size_t i = 0;
    while (i < path.size()) {
        const auto slash = path.find('/', i);
        const auto end = slash == std::string::npos ? path.size() : slash;
        const auto segment = std::string_view(path).substr(i, end - i);
        // A "." segment is dropped only when a slash follows it. For example, "/a/./b//c" becomes
        // "/a/b/c".
        if (segment == "." && slash != std::string::npos) {
            // skip
        } else if (segment.empty() && i != 0) {
            // doubled slash
        } else {
            result.append(segment);
            if (slash != std::string::npos) result += '/';
        }
        i = slash == std::string::npos ? path.size() : slash + 1;
    }
    return result;
}

std::string Absolute(const std::string& path) {
    if (!path.empty() && path.front() == '/') return TidyPath(path);
    return TidyPath(WithTrailingSeparator(CurrentDirectory()) + path);
}

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

std::string ProcSelfExe() {
    std::string buffer(PATH_MAX, '\0');
    const auto length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    // readlink writes no terminating NUL, so its returned length sets the size. An error or a zero
    // length gives an empty path.
    if (length <= 0) return {};
    buffer.resize(static_cast<std::size_t>(length));
    return buffer;
}

} // namespace

std::string ExecutablePath(std::string_view argv0) {
    const std::string name(argv0);
    if (!name.empty() && name.find('/') != std::string::npos) {
        if (IsExecutableFile(name)) return Absolute(name);
    } else if (!name.empty()) {
        // An unset PATH is treated as empty, which is a single empty entry, so only "./name" is
        // tried.
        const char* path = std::getenv("PATH");
        std::string_view dirs = path ? path : "";
        while (true) {
            const auto colon = dirs.find(':');
            // An empty PATH entry means the working directory.
            const auto dir = dirs.substr(0, colon);
            auto candidate = WithTrailingSeparator(dir.empty() ? std::string_view(".") : dir);
            candidate.append(name);
            if (IsExecutableFile(candidate)) return Absolute(candidate);
            if (colon == std::string_view::npos) break;
            dirs.remove_prefix(colon + 1);
        }
    }
    // Also reached when argv0 is empty, or when a name with a slash is not an executable file.
    return ProcSelfExe();
}

std::string ShellDisplayName(std::string_view path) {
    return FileNamePart(path);
}

std::string ExeFolder(std::string_view executablePath) {
    // A native path: only "/" separates folders here, whatever the name holds.
    const auto slash = executablePath.rfind('/');
    // The folder keeps its trailing slash: "/opt/x/app" gives "/opt/x/".
    if (slash == std::string_view::npos) return "./";
    return std::string(executablePath.substr(0, slash + 1));
}

} // namespace imagesaver
