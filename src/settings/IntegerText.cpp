/*
 * Turns settings-file text into a signed 32-bit int, or into nothing when the text does not fit.
 * It accepts three forms: "0x" hexadecimal, "$" hexadecimal with an optional sign, or signed
 * decimal.
 */
#include "settings/IntegerText.h"

#include "platform/TextUtilities.h"

#include <cstdint>

namespace imagesaver {

std::optional<int> ParseInteger(std::string_view text) {
    // "0x10" is the C spelling the builder may write; it means "$10".
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        // At most 8 hex digits, so "0xFFFFFFFF" is the largest; cast to int it gives -1.
        if (text.empty() || text.size() > 8) return std::nullopt;
        std::uint32_t value = 0;
        for (char c : text) {
            const int digit = HexDigit(c);
            if (digit < 0) return std::nullopt;
            value = value * 16 + static_cast<std::uint32_t>(digit);
        }
        return static_cast<int>(value);
    }
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    // Only one sign is taken, so "--5" fails at the second '-' in the decimal loop.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i < text.size() && text[i] == '$') {
        ++i;
        const auto digits = text.size() - i;
        if (digits == 0) return std::nullopt;
        std::uint64_t value = 0;
        for (; i < text.size(); ++i) {
            const char c = text[i];
            const int digit = HexDigit(c);
            if (digit < 0) return std::nullopt;
            value = value * 16 + static_cast<std::uint64_t>(digit);
            // The check runs after every digit, so leading zeros pass but "$100000000" fails. The
            // sign is applied to the 32-bit pattern, so "-$1" and "$FFFFFFFF" both give -1.
            if (value > 0xffffffffu) return std::nullopt;
        }
        const auto bits = static_cast<std::uint32_t>(value);
        return static_cast<int>(negative ? 0u - bits : bits);
    }
    if (i == text.size()) return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // The bound is 2147483648 so that "-2147483648" can pass; the check after negation then
        // rejects a positive "2147483648".
        if (value > 2147483648LL) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > 2147483647LL) return std::nullopt;
    return static_cast<int>(value);
}

} // namespace imagesaver
