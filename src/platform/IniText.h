#pragma once

// INI text read line by line: the one reader under the settings file and the registry stand-in,
// which each add their own rules on top (value quotes, duplicates, value types).
//
// - A line ends at CR LF, LF or CR alike, as the private-profile functions of the system the
//   files come from end it; a file saved there with CR-only line ends reads line by line.
// - A UTF-8 byte-order mark at the start is not part of the first line.
// - Blanks are spaces and tabs. The first non-blank character of a line decides its kind:
//   nothing (blank line), a comment marker (comment), "[" (section header: the name runs to the
//   first "]" or the end of the line and is trimmed), else an entry when the line holds "=" (the
//   name before the first "=", the value after it, both trimmed; either may be empty), else
//   other text.

#include <cstddef>
#include <string_view>

namespace imagesaver {

enum class LineBreak { CrLf, Lf, Cr };

std::string_view LineBreakText(LineBreak lineBreak);
// The text's own line break, which lines written into it take: the break its first line ends
// with (CR LF for text without any). The first break rather than the most common one, because
// lines written after the first line never change it, so a batch of writes and the same writes
// made one by one agree.
LineBreak FileLineBreak(std::string_view text);

bool IsBlank(char c);
std::string_view TrimBlanks(std::string_view text);

struct IniLine {
    enum class Kind { Blank, Comment, Section, Entry, Other };
    Kind Type = Kind::Blank;
    // Byte offsets into the text.
    std::size_t Begin = 0;      // first byte of the line
    std::size_t End = 0;        // end of the line's text, before its line break
    std::size_t Next = 0;       // first byte after the line break
    std::size_t NameBegin = 0;  // section or entry name, trimmed
    std::size_t NameEnd = 0;    //
    std::size_t ValueBegin = 0; // entry value, trimmed
    std::size_t ValueEnd = 0;   //
};

// Walks the lines of a text without copying it or holding more than one line.
class IniLines {
public:
    explicit IniLines(std::string_view text, std::string_view commentMarkers = ";");
    // The next line, or false at the end of the text.
    bool Next(IniLine& line);

private:
    std::string_view text_;
    std::string_view commentMarkers_;
    std::size_t pos_ = 0;
};

} // namespace imagesaver
