#pragma once

// The current user's registry branch, read from the INI file
// ${XDG_CONFIG_HOME:-~/.config}/orlenco/registry.ini. A key path is a section, written with
// backslashes and without the leading one ([Software\Orlenco\TavelPro]); a key's default value
// is the entry "@"; a double word is written dword:0000000a, anything else is text. Read-only:
// keys are opened, never created. Names compare without regard to letter case.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace imagesaver {

// The stand-in file's path, from the environment; empty when neither XDG_CONFIG_HOME nor HOME
// is set.
std::string RegistryFileName();

class RegistryKey {
public:
    // Opens KeyPath ("\Software\Orlenco\X" or "Software\Orlenco\X"); empty when the key (or
    // the file) does not exist.
    static std::optional<RegistryKey> Open(std::string_view keyPath,
                                           const std::string& fileName = RegistryFileName());

    // Name "" (or "@") is the default value.
    bool ValueExists(std::string_view name) const;
    // Text values only; a double word or a missing value gives nothing.
    std::optional<std::string> ReadString(std::string_view name) const;
    // Double words only.
    std::optional<std::uint32_t> ReadDword(std::string_view name) const;

private:
    struct Value {
        std::string name;
        std::string text;
        std::optional<std::uint32_t> dword;
    };
    const Value* Find(std::string_view name) const;
    std::vector<Value> values_;
};

} // namespace imagesaver
