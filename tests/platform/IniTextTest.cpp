/*
 * Checks IniLines, which splits INI text into lines and classifies each as blank, comment,
 * section, entry or other, giving offsets into the text for names, values and the line break.
 * Describe flattens each IniLine into a short string, so a whole parse can be compared as one
 * vector. The parameterised cases cover each break style, a leading UTF-8 BOM, trimming, and how
 * far '=' and ']' are searched. Further tests check caller-chosen comment markers, FileLineBreak
 * and LineBreakText, and that parsing stays linear over a million lines.
 */
#include "platform/IniText.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace imagesaver {
namespace {

// Each line as kind letter + "name|value" (sections: name) + its break, e.g. "E A|1 \r\n".
std::vector<std::string> Describe(std::string_view text, std::string_view comments = ";") {
    std::vector<std::string> out;
    IniLines lines(text, comments);
    IniLine line;
    while (lines.Next(line)) {
        std::string d;
        // part cuts the text between two offsets given by the IniLine, so every field shows
        // exactly as it lies in the input.
        const auto part = [&](std::size_t a, std::size_t b) { return text.substr(a, b - a); };
        switch (line.Type) {
        case IniLine::Kind::Blank: d = "B"; break;
        case IniLine::Kind::Comment: d = "C"; break;
        case IniLine::Kind::Other: d = "O"; break;
        case IniLine::Kind::Section:
            d = "S ";
            d.append(part(line.NameBegin, line.NameEnd));
            break;
        case IniLine::Kind::Entry:
            d = "E ";
            d.append(part(line.NameBegin, line.NameEnd)).append("|");
            d.append(part(line.ValueBegin, line.ValueEnd));
            break;
        }
        // End to Next is the line's own break, which is empty on a last line without one; for
        // example "A=1\r\n" gives "E A|1 \r\n".
        d.append(" ").append(part(line.End, line.Next));
        out.push_back(d);
    }
    return out;
}

struct LinesCase {
    const char* what;
    std::string text;
    std::vector<std::string> lines;
};

// Names the case in test listings.
void PrintTo(const LinesCase& c, std::ostream* out) {
    *out << c.what;
}

class IniLinesTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(IniLinesTest, SplitsAndClassifies) {
    EXPECT_EQ(Describe(GetParam().text), GetParam().lines);
}

// A lone CR ends a line, so in "CR inside a line" the text "old" becomes a line of its own with no
// '=' and reads as Other. In "CR CR LF" the first CR ends the entry and "\r\n" ends an empty,
// blank line. A BOM is skipped only at offset zero.
INSTANTIATE_TEST_SUITE_P(
    Lines, IniLinesTest,
    ::testing::Values(
        LinesCase{"empty", "", {}}, LinesCase{"LF", "[Set]\nA=1\n", {"S Set \n", "E A|1 \n"}},
        LinesCase{"CR LF", "[Set]\r\nA=1\r\n", {"S Set \r\n", "E A|1 \r\n"}},
        LinesCase{"CR", "[Set]\rA=1\r", {"S Set \r", "E A|1 \r"}},
        LinesCase{"CR inside a line", "A=C:\\p\rold\n", {"E A|C:\\p \r", "O \n"}},
        LinesCase{"CR CR LF", "A=1\r\r\n", {"E A|1 \r", "B \r\n"}},
        LinesCase{"LF CR", "A=1\n\rB=2", {"E A|1 \n", "B \r", "E B|2 "}},
        LinesCase{"no final break", "A=1", {"E A|1 "}},
        LinesCase{"UTF-8 BOM", "\xEF\xBB\xBF[Set]", {"S Set "}},
        LinesCase{"BOM only at the start", "A=1\n\xEF\xBB\xBF[Set]", {"E A|1 \n", "O "}},
        LinesCase{"blanks trimmed", " \t A \t= \t x y \t\n", {"E A|x y \n"}},
        LinesCase{"empty name and value", "=\n", {"E | \n"}},
        LinesCase{"value keeps =", "A=b=c", {"E A|b=c "}},
        LinesCase{"comment", "  ;A=1\n", {"C \n"}},
        LinesCase{"section ends at ]", "[ Set ] x]\n", {"S Set \n"}},
        LinesCase{"section without ]", "[Set\rA=]\r", {"S Set \r", "E A|] \r"}},
        LinesCase{"] on a later line is not searched", "[Set\r\n]=1\n", {"S Set \r\n", "E ]|1 \n"}},
        LinesCase{"= on a later line is not searched", "A\rB=1", {"O \r", "E B|1 "}},
        LinesCase{"blank lines", " \n\t\r", {"B \n", "B \r"}}));

TEST(IniLines, CommentMarkersAreTheCallers) {
    EXPECT_EQ(Describe("#A=1\n;B=2\n", ";#"), (std::vector<std::string>{"C \n", "C \n"}));
    // Without '#' among the markers, "#A=1" is an ordinary entry whose name is "#A".
    EXPECT_EQ(Describe("#A=1\n"), (std::vector<std::string>{"E #A|1 \n"}));
}

// The first break in the text decides the style, and text with none defaults to CrLf. "a\r\r\n"
// counts as Cr because its first CR is not followed by LF.
TEST(IniLines, TheFilesLineBreakIsItsFirst) {
    const struct {
        const char* text;
        LineBreak expected;
    } cases[] = {
        {"", LineBreak::CrLf},
        {"no break", LineBreak::CrLf},
        {"a\nb\r\nc\r\n", LineBreak::Lf},
        {"a\r\nb\nc\n", LineBreak::CrLf},
        {"a\rb\nc\n", LineBreak::Cr},
        {"a\r", LineBreak::Cr},
        {"a\r\r\n", LineBreak::Cr},
        {"\n", LineBreak::Lf},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileLineBreak(c.text), c.expected) << ::testing::PrintToString(c.text);
    EXPECT_EQ(LineBreakText(LineBreak::CrLf), "\r\n");
    EXPECT_EQ(LineBreakText(LineBreak::Lf), "\n");
    EXPECT_EQ(LineBreakText(LineBreak::Cr), "\r");
}

TEST(IniLines, LongRunsOfLinesStayLinear) {
    // A million lines without "=" or "]" before one that has them: every search stays inside
    // its own line.
    std::string text;
    // Each "[x\r" is a section line without ']', so the 1,000,000 of them plus the final line make
    // 1,000,001.
    for (int i = 0; i < 1000000; ++i) text.append("[x\r");
    text.append("A=1]");
    IniLines lines(text);
    IniLine line;
    std::size_t count = 0;
    while (lines.Next(line)) ++count;
    EXPECT_EQ(count, 1000001u);
}

} // namespace
} // namespace imagesaver
