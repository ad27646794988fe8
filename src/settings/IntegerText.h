#pragma once

// Integers as the settings file writes them.

#include <optional>
#include <string_view>

namespace imagesaver {

// A signed 32-bit integer: optional leading blanks, an optional sign, then decimal digits, or
// "$" and hexadecimal digits (up to FFFFFFFF, taken as two's complement). A text longer than two
// characters that starts with "0x" or "0X" is hexadecimal from its third character on. Nothing
// may follow the digits. Anything else, or a decimal value outside 32 bits, gives nothing.
std::optional<int> ParseInteger(std::string_view text);

inline int ParseIntegerDef(std::string_view text, int defaultValue) {
    return ParseInteger(text).value_or(defaultValue);
}

} // namespace imagesaver
