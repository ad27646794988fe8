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
    return "\r\n";
}

LineBreak FileLineBreak(std::string_view text) {
    const auto first = text.find_first_of("\r\n");
    if (first == std::string_view::npos) return LineBreak::CrLf;
    if (text[first] == '\n') return LineBreak::Lf;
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
    line = IniLine{};
    line.begin = pos_;
    if (lineBreak == std::string_view::npos) {
        line.end = line.next = text_.size();
    } else {
        line.end = lineBreak;
        line.next = lineBreak + 1;
        if (text_[lineBreak] == '\r' && line.next < text_.size() && text_[line.next] == '\n')
            ++line.next;
    }
    pos_ = line.next;

    std::size_t first = line.begin;
    while (first < line.end && IsBlank(text_[first])) ++first;
    const auto trimmed = [&](std::size_t a, std::size_t b, std::size_t& outA, std::size_t& outB) {
        while (a < b && IsBlank(text_[a])) ++a;
        while (b > a && IsBlank(text_[b - 1])) --b;
        outA = a;
        outB = b;
    };
    if (first == line.end) {
        line.kind = IniLine::Kind::Blank;
    } else if (commentMarkers_.find(text_[first]) != std::string_view::npos) {
        line.kind = IniLine::Kind::Comment;
    } else if (text_[first] == '[') {
        line.kind = IniLine::Kind::Section;
        // Searches stay inside the line, so a long run of lines costs linear time.
        const auto close = text_.substr(first + 1, line.end - first - 1).find(']');
        trimmed(first + 1, close == std::string_view::npos ? line.end : first + 1 + close,
                line.nameBegin, line.nameEnd);
    } else {
        const auto found = text_.substr(first, line.end - first).find('=');
        if (found == std::string_view::npos) {
            line.kind = IniLine::Kind::Other;
        } else {
            const auto equals = first + found;
            line.kind = IniLine::Kind::Entry;
            trimmed(first, equals, line.nameBegin, line.nameEnd);
            trimmed(equals + 1, line.end, line.valueBegin, line.valueEnd);
        }
    }
    return true;
}

} // namespace imagesaver
