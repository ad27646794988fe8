#pragma once

// The text encodings the settings file and captions meet: UTF-8, UTF-16 (either byte order) and
// Windows-1252, the code page the builder writes. Text elsewhere in the program is bytes.

#include <optional>
#include <string>
#include <string_view>

namespace imagesaver {

bool IsValidUtf8(std::string_view bytes);
// Appends the UTF-8 form of a code point (up to U+10FFFF).
void AppendUtf8(std::string& out, char32_t codePoint);

// The character a Windows-1252 byte stands for. The five unassigned bytes map to the C1 control
// of the same value, as the system's own conversion does.
char32_t Windows1252CodePoint(unsigned char byte);
std::string Windows1252ToUtf8(std::string_view bytes);

// Text shown to a person: the bytes as UTF-8 when they are valid UTF-8, else decoded as
// Windows-1252. The result is always valid UTF-8.
std::string DisplayText(std::string_view bytes);

// UTF-16 code units (no byte-order mark) as UTF-8. Unpaired surrogates become U+FFFD and an odd
// last byte is dropped; *lossless (when given) tells whether neither happened.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian, bool* lossless = nullptr);
// UTF-8 as UTF-16 code units (no byte-order mark); nothing when Text is not valid UTF-8.
std::optional<std::string> Utf8ToUtf16(std::string_view text, bool bigEndian);

} // namespace imagesaver
