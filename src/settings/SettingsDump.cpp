/*
 * Writes a settings record to a stream, either as JSON or as "Name=value" text, walking the
 * settings table so every field appears in table order. Both writers visit each field's member
 * pointer and choose the output form from its type. Strings and Booleans are written as text,
 * integers and bytes as numbers, effect sets as their member numbers, and media lists as arrays or
 * as numbered lines. Strings pass through DisplayText before output.
 */
#include "platform/TextUtilities.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsTable.h"

#include <cstdio>
#include <ostream>
#include <type_traits>
#include <variant>

namespace imagesaver {

namespace {

void WriteJsonString(std::ostream& out, std::string_view bytes) {
    out << '"';
    for (char ch : DisplayText(bytes)) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out << "\\\""; break;
        case '\\': out << "\\\\"; break;
        case '\n': out << "\\n"; break;
        case '\r': out << "\\r"; break;
        case '\t': out << "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7f) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", c);
                out << escape;
            } else {
                out << ch;
            }
        }
    }
    out << '"';
}

void DumpJson(const TSettings& settings, std::ostream& out) {
    out << "{";
    bool first = true;
    for (const auto& field : SettingsFields()) {
        // A comma goes before every member but the first, so there is no trailing comma; an empty
        // table gives "{" followed by "\n}".
        out << (first ? "\n  " : ",\n  ");
        first = false;
        WriteJsonString(out, field.Name);
        out << ": ";
        std::visit(
            [&](auto member) {
                using Value = std::remove_cvref_t<decltype(settings.*member)>;
                const auto& value = settings.*member;
                if constexpr (std::is_same_v<Value, std::string>) {
                    WriteJsonString(out, value);
                } else if constexpr (std::is_same_v<Value, bool>) {
                    out << (value ? "true" : "false");
                } else if constexpr (std::is_same_v<Value, int> ||
                                     std::is_same_v<Value, std::uint8_t>) {
                    // The cast makes a uint8_t print as a number rather than a character: 3 prints
                    // "3".
                    out << static_cast<int>(value);
                } else if constexpr (std::is_same_v<Value, TEffectSet>) {
                    out << '[';
                    const char* separator = "";
                    for (int n : value.Members()) out << separator << n, separator = ", ";
                    out << ']';
                } else {
                    out << '[';
                    const char* separator = "";
                    for (const auto& entry : value) {
                        out << separator;
                        WriteJsonString(out, entry);
                        separator = ", ";
                    }
                    out << ']';
                }
            },
            field.Member);
    }
    out << "\n}\n";
}

void DumpText(const TSettings& settings, std::ostream& out) {
    for (const auto& field : SettingsFields()) {
        std::visit(
            [&](auto member) {
                using Value = std::remove_cvref_t<decltype(settings.*member)>;
                const auto& value = settings.*member;
                out << field.Name << '=';
                if constexpr (std::is_same_v<Value, std::string>) {
                    out << DisplayText(value) << '\n';
                } else if constexpr (std::is_same_v<Value, bool>) {
                    out << (value ? "true" : "false") << '\n';
                } else if constexpr (std::is_same_v<Value, int> ||
                                     std::is_same_v<Value, std::uint8_t>) {
                    out << static_cast<int>(value) << '\n';
                } else if constexpr (std::is_same_v<Value, TEffectSet>) {
                    // The file's own notation: every number followed by a comma.
                    for (int n : value.Members()) out << n << ',';
                    out << '\n';
                } else {
                    // The entry count comes first, then numbered lines: a PictureList of two paths
                    // gives "PictureList=2", "PictureList[1]=…" and "PictureList[2]=…".
                    out << value.size() << '\n';
                    std::size_t i = 0;
                    for (const auto& entry : value)
                        out << field.Name << '[' << ++i << "]=" << DisplayText(entry) << '\n';
                }
            },
            field.Member);
    }
}

} // namespace

void DumpSettings(const TSettings& settings, std::ostream& out, bool json) {
    if (json)
        DumpJson(settings, out);
    else
        DumpText(settings, out);
}

} // namespace imagesaver
