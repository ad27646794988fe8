/*
 * Converts text between UTF-8, UTF-16 byte strings of either byte order, and Windows-1252 bytes.
 * DecodeUtf8 is the one validating decoder, shared by IsValidUtf8 and Utf8ToUtf16, and AppendUtf8
 * is the one encoder, shared by the Windows-1252 and UTF-16 decoders. DisplayText chooses between
 * passing bytes through and decoding them as Windows-1252. No state is kept between calls.
 */
#include "platform/TextCodec.h"

#include <cstdint>

namespace imagesaver {

namespace {

// Length of the valid UTF-8 sequence starting at text[i] and its code point; length 0 when it is
// not one (overlong forms, surrogates and values above U+10FFFF are invalid).
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& codePoint) {
    // Bytes are read as unsigned so that masks on bytes from 0x80 up are not sign-extended.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned c = byte(i);
    if (c < 0x80) {
        codePoint = c;
        return 1;
    }
    std::size_t length;
    std::uint32_t min;
    std::uint32_t cp;
    // The lead byte's high bits give the length, and min is the smallest code point needing that
    // length, so overlong forms are rejected: C0 80 decodes to 0, below 0x80.
    if ((c & 0xe0) == 0xc0) {
        length = 2, min = 0x80, cp = c & 0x1f;
    } else if ((c & 0xf0) == 0xe0) {
        length = 3, min = 0x800, cp = c & 0x0f;
    } else if ((c & 0xf8) == 0xf0) {
        length = 4, min = 0x10000, cp = c & 0x07;
    } else {
        // Continuation bytes (10xxxxxx) and lead bytes F8 to FF land here.
        return 0;
    }
    // A sequence cut off by the end of the text is invalid; i is inside the text, so this cannot
    // wrap.
    if (text.size() - i < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        cp = (cp << 6) | (byte(i + k) & 0x3f);
    }
    if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
    codePoint = cp;
    return length;
}

// Indexed by byte minus 0x80 for bytes 0x80 to 0x9F only; every other byte keeps its own value as
// the code point.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

bool IsValidUtf8(std::string_view bytes) {
    char32_t ignored;
    // Each step moves past one whole sequence; a zero length ends the scan as invalid, so the loop
    // always advances. Empty input is valid.
    for (std::size_t i = 0; i < bytes.size();) {
        const auto length = DecodeUtf8(bytes, i, ignored);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xc0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xe0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    }
}

char32_t Windows1252CodePoint(unsigned char byte) {
    return (byte >= 0x80 && byte < 0xa0) ? kCp1252High[byte - 0x80] : byte;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
    std::string result;
    result.reserve(bytes.size() * 2);
    for (char c : bytes) AppendUtf8(result, Windows1252CodePoint(static_cast<unsigned char>(c)));
    return result;
}

std::string DisplayText(std::string_view bytes) {
    // The choice is made once for the whole text, never per sequence.
    return IsValidUtf8(bytes) ? std::string(bytes) : Windows1252ToUtf8(bytes);
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian, bool* lossless) {
    // An odd length is marked lossy up front; the loop condition then never reads the lone last
    // byte.
    bool complete = bytes.size() % 2 == 0;
    std::string out;
    out.reserve(bytes.size());
    const auto unit = [&](std::size_t i) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto u = unit(i);
        // A high surrogate followed by a full low unit forms one code point: D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (u >= 0xd800 && u < 0xdc00 && i + 3 < bytes.size()) {
            const auto low = unit(i + 2);
            if (low >= 0xdc00 && low < 0xe000) {
                AppendUtf8(out, 0x10000 + ((u - 0xd800) << 10) + (low - 0xdc00));
                i += 2;
                continue;
            }
        }
        // A lone high or low surrogate.
        if (u >= 0xd800 && u < 0xe000) {
            complete = false;
            AppendUtf8(out, 0xfffd);
        } else {
            AppendUtf8(out, u);
        }
    }
    if (lossless) *lossless = complete;
    return out;
}

std::optional<std::string> Utf8ToUtf16(std::string_view text, bool bigEndian) {
    std::string out;
    out.reserve(text.size() * 2);
    const auto put = [&](char32_t u) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xff);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    };
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp;
        const auto length = DecodeUtf8(text, i, cp);
        // Any invalid sequence discards everything converted so far.
        if (length == 0) return std::nullopt;
        i += length;
        // Split into a surrogate pair: 0x1F600 minus 0x10000 is 0xF600, giving D83D and then DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            put(0xd800 + (cp >> 10));
            put(0xdc00 + (cp & 0x3ff));
        } else {
            put(cp);
        }
    }
    return out;
}

} // namespace imagesaver
