/*
 * Splits INI text into classified lines, each given as byte offsets into the caller's text, so the
 * text must outlive every IniLines and IniLine read from it. IniLines keeps only a read position,
 * which starts past a leading UTF-8 byte-order mark and moves one line ahead per Next call.
 * FileLineBreak and LineBreakText give writers the break that the text already uses.
 */
#include "platform/IniText.h"

namespace imagesaver {

namespace {
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
} // namespace

std::string_view LineBreakText(LineBreak lineBreak) {
    switch (lineBreak) {
    case LineBreak::Lf: return "\n";
    case LineBreak::Cr: return "\r";
    case LineBreak::CrLf: break;
    }
    // The return after the switch serves CrLf and any value outside the three named ones.
    return "\r\n";
}

LineBreak FileLineBreak(std::string_view text) {
    const auto first = text.find_first_of("\r\n");
    if (first == std::string_view::npos) return LineBreak::CrLf;
    if (text[first] == '\n') return LineBreak::Lf;
    // A CR that ends the text, or that is followed by anything but LF, counts as CR-only: "a\rb"
    // gives Cr and "a\r\nb" gives CrLf.
    return first + 1 < text.size() && text[first + 1] == '\n' ? LineBreak::CrLf : LineBreak::Cr;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

IniLines::IniLines(std::string_view text, std::string_view commentMarkers)
    : text_(text), commentMarkers_(commentMarkers),
      pos_(text.substr(0, kUtf8Bom.size()) == kUtf8Bom ? kUtf8Bom.size() : 0) {
}

bool IniLines::Next(IniLine& line) {
    if (pos_ >= text_.size()) return false;
    const auto lineBreak = text_.find_first_of("\r\n", pos_);
    // Resetting the line leaves zero name and value offsets on Blank, Comment and Other lines
    // rather than those of the previous line.
    line = IniLine{};
    line.Begin = pos_;
    if (lineBreak == std::string_view::npos) {
        line.End = line.Next = text_.size();
    } else {
        line.End = lineBreak;
        line.Next = lineBreak + 1;
        // CR LF is taken as one break, so "a\r\r\nb" reads as "a", an empty line, then "b".
        if (text_[lineBreak] == '\r' && line.Next < text_.size() && text_[line.Next] == '\n')
            ++line.Next;
    }
    pos_ = line.Next;

    std::size_t first = line.Begin;
    while (first < line.End && IsBlank(text_[first])) ++first;
    // Trims blanks from both ends of [a, b); an all-blank range ends with both offsets equal,
    // which gives an empty name or value.
    const auto trimmed = [&](std::size_t a, std::size_t b, std::size_t& outA, std::size_t& outB) {
        while (a < b && IsBlank(text_[a])) ++a;
        while (b > a && IsBlank(text_[b - 1])) --b;
        outA = a;
        outB = b;
    };
    if (first == line.End) {
        line.Type = IniLine::Kind::Blank;
    } else if (commentMarkers_.find(text_[first]) != std::string_view::npos) {
        line.Type = IniLine::Kind::Comment;
    } else if (text_[first] == '[') {
        line.Type = IniLine::Kind::Section;
        // Searches stay inside the line, so a long run of lines costs linear time.
        const auto close = text_.substr(first + 1, line.End - first - 1).find(']');
        // Without a "]" the name runs to the line's end, so "[ Main " gives "Main".
        trimmed(first + 1, close == std::string_view::npos ? line.End : first + 1 + close,
                line.NameBegin, line.NameEnd);
    } else {
        const auto found = text_.substr(first, line.End - first).find('=');
        if (found == std::string_view::npos) {
            line.Type = IniLine::Kind::Other;
        } else {
            const auto equals = first + found;
            line.Type = IniLine::Kind::Entry;
            // A comment marker counts only as a line's first non-blank character, so "key = v ;x"
            // gives the value "v ;x".
            trimmed(first, equals, line.NameBegin, line.NameEnd);
            trimmed(equals + 1, line.End, line.ValueBegin, line.ValueEnd);
        }
    }
    return true;
}

} // namespace imagesaver
