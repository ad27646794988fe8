/*
 * Reads one key of a per-user INI file that stands for a registry branch. Open locates the file,
 * reads it once, walks its lines with IniLines, takes the first section whose canonical path
 * matches, and stores that section's entries in values_. Value names are lowercased and "@"
 * becomes the empty name. Find, ValueExists, ReadString and ReadDword then search that list in
 * order. Each value keeps its unquoted text and, when that text parses as dword:hex, also its
 * number.
 */
#include "platform/Registry.h"

#include "platform/FileSystem.h"
#include "platform/IniText.h"
#include "platform/Limits.h"
#include "platform/TextUtilities.h"

#include <cstdlib>

namespace imagesaver {

namespace {

// Strips one pair of matching quotes, single or double; a lone quote character, or ends that
// differ, leave the text unchanged.
std::string_view Unquote(std::string_view text) {
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
        text.back() == text.front())
        return text.substr(1, text.size() - 2);
    return text;
}

// "\Software\Orlenco\X", "Software/Orlenco/X" and "software\orlenco\x\" name the same key.
std::string CanonicalKeyPath(std::string_view path) {
    // Slashes are trimmed from both ends after NativePath, so a path made only of slashes gives
    // the empty string.
    std::string result = AsciiLowerCase(NativePath(TrimBlanks(path)));
    while (!result.empty() && result.front() == '/') result.erase(0, 1);
    while (!result.empty() && result.back() == '/') result.pop_back();
    return result;
}

std::string CanonicalValueName(std::string_view name) {
    // Both "@" and "" map to the empty name, so either one selects the default value.
    return name == "@" ? std::string() : AsciiLowerCase(name);
}

std::optional<std::uint32_t> ParseDword(std::string_view text) {
    // The prefix is matched without regard to case and must be followed by at least one digit.
    if (text.size() < 7 || !SameText(text.substr(0, 6), "dword:")) return std::nullopt;
    const auto digits = text.substr(6);
    // At most eight hex digits fit in 32 bits; "dword:0000000a" gives 10, and any non-hex
    // character leaves the value as text only.
    if (digits.size() > 8) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : digits) {
        const int digit = HexDigit(c);
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

} // namespace

std::string RegistryFileName() {
    std::string base;
    // A variable that is set but empty counts as unset.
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
    const auto file = ReadRegularFile(fileName, static_cast<std::size_t>(kMaxSettingsFileBytes));
    if (!file.Outcome) return std::nullopt;
    const std::string_view text = file.Bytes;
    const auto wanted = CanonicalKeyPath(keyPath);
    RegistryKey key;
    bool found = false;
    bool inKey = false;
    IniLines lines(text, ";#");
    IniLine line;
    while (lines.Next(line)) {
        const auto name = text.substr(line.NameBegin, line.NameEnd - line.NameBegin);
        if (line.Type == IniLine::Kind::Section) {
            // The first section header after the matched section ends the scan, so a later section
            // with the same name is ignored.
            if (found) break; // only the first section of a name counts
            inKey = CanonicalKeyPath(name) == wanted;
            found = inKey;
            continue;
        }
        if (!inKey || line.Type != IniLine::Kind::Entry) continue;
        auto valueName = CanonicalValueName(Unquote(name));
        if (key.Find(valueName.empty() ? "@" : valueName)) continue; // the first duplicate wins
        const auto raw = Unquote(text.substr(line.ValueBegin, line.ValueEnd - line.ValueBegin));
        key.values_.push_back({std::move(valueName), std::string(raw), ParseDword(raw)});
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
    // A value that parsed as a double word yields no string, even though its raw text is kept.
    if (!value || value->dword) return std::nullopt;
    return value->text;
}

std::optional<std::uint32_t> RegistryKey::ReadDword(std::string_view name) const {
    const auto* value = Find(name);
    if (!value) return std::nullopt;
    return value->dword;
}

} // namespace imagesaver
