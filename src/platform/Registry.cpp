#include "platform/Registry.h"

#include "platform/TextUtilities.h"

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace imagesaver {

namespace {

constexpr std::string_view kBlanks = " \t\r";

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

std::string_view Unquote(std::string_view text) {
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
        text.back() == text.front())
        return text.substr(1, text.size() - 2);
    return text;
}

// "\Software\Orlenco\X", "Software/Orlenco/X" and "software\orlenco\x\" name the same key.
std::string CanonicalKeyPath(std::string_view path) {
    std::string result = AsciiLowerCase(NativePath(Trim(path)));
    while (!result.empty() && result.front() == '/') result.erase(0, 1);
    while (!result.empty() && result.back() == '/') result.pop_back();
    return result;
}

std::string CanonicalValueName(std::string_view name) {
    return name == "@" ? std::string() : AsciiLowerCase(name);
}

std::optional<std::uint32_t> ParseDword(std::string_view text) {
    if (text.size() < 7 || !SameText(text.substr(0, 6), "dword:")) return std::nullopt;
    const auto digits = text.substr(6);
    if (digits.size() > 8) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : digits) {
        const char l = AsciiLower(c);
        int digit;
        if (l >= '0' && l <= '9')
            digit = l - '0';
        else if (l >= 'a' && l <= 'f')
            digit = l - 'a' + 10;
        else
            return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

} // namespace

std::string RegistryFileName() {
    std::string base;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) {
        base = config;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.config";
    } else {
        return {};
    }
    return WithTrailingSeparator(base) + "orlenco/registry.ini";
}

std::optional<RegistryKey> RegistryKey::Open(std::string_view keyPath,
                                             const std::string& fileName) {
    if (fileName.empty()) return std::nullopt;
    // Only a regular file: a named pipe in its place must not block the start.
    struct stat st {};
    if (::stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return std::nullopt;
    const auto wanted = CanonicalKeyPath(keyPath);
    RegistryKey key;
    bool found = false;
    bool inKey = false;
    std::string line;
    bool firstLine = true;
    while (std::getline(in, line)) {
        if (firstLine && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3); // UTF-8 BOM
        firstLine = false;
        const auto text = Trim(line);
        if (text.empty() || text.front() == ';' || text.front() == '#') continue;
        if (text.front() == '[') {
            if (found) break; // only the first section of a name counts
            const auto close = text.find(']');
            inKey = CanonicalKeyPath(text.substr(
                        1, close == std::string_view::npos ? std::string_view::npos : close - 1)) ==
                    wanted;
            found = inKey;
            continue;
        }
        if (!inKey) continue;
        const auto equals = text.find('=');
        if (equals == std::string_view::npos) continue;
        auto name = CanonicalValueName(Unquote(Trim(text.substr(0, equals))));
        if (key.Find(name.empty() ? "@" : name)) continue; // the first of duplicates wins
        const auto raw = Unquote(Trim(text.substr(equals + 1)));
        key.values_.push_back({std::move(name), std::string(raw), ParseDword(raw)});
    }
    if (!found) return std::nullopt;
    return key;
}

const RegistryKey::Value* RegistryKey::Find(std::string_view name) const {
    const auto wanted = CanonicalValueName(name);
    for (const auto& value : values_)
        if (value.name == wanted) return &value;
    return nullptr;
}

bool RegistryKey::ValueExists(std::string_view name) const {
    return Find(name) != nullptr;
}

std::optional<std::string> RegistryKey::ReadString(std::string_view name) const {
    const auto* value = Find(name);
    if (!value || value->dword) return std::nullopt;
    return value->text;
}

std::optional<std::uint32_t> RegistryKey::ReadDword(std::string_view name) const {
    const auto* value = Find(name);
    if (!value) return std::nullopt;
    return value->dword;
}

} // namespace imagesaver
