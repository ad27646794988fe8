/*
 * Tests how IniFile reads settings text, mostly built in memory through FromContent, and some real
 * paths on disk. One parameterized table fixes the parsing rules: name case, trimming, quotes,
 * comments, duplicates, line breaks, a byte-order mark and junk input. Each case is checked
 * through both ReadString and ValueExists, so an empty value is told apart from an absent key.
 * Further tests cover integer and boolean conversion, section and key listing, UTF-16 input, the
 * value length cap, unreadable paths and inputs large enough to need linear handling.
 */
#include "TempFolder.h"
#include "platform/Limits.h"
#include "settings/IniFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>

namespace imagesaver {
namespace {

using ::testing::ElementsAre;
using testing::TempFolder;

// Builds the file from text under a dummy name, with no disk access.
IniFile Ini(std::string text) {
    return IniFile::FromContent("mem.002", std::move(text));
}

struct ReadCase {
    const char* what;
    std::string text;
    const char* section;
    const char* key;
    // When null, ValueExists must also report false, which tells an absent key from an empty
    // value.
    const char* expected; // nullptr: the default
};

class IniFileRead : public ::testing::TestWithParam<ReadCase> {};

// Both readers are checked for each case, so a value read as empty still counts as present.
TEST_P(IniFileRead, ReadsTheValueOrTheDefault) {
    const auto& c = GetParam();
    const auto file = Ini(c.text);
    EXPECT_EQ(file.ReadString(c.section, c.key, "<default>"),
              c.expected ? c.expected : "<default>");
    EXPECT_EQ(file.ValueExists(c.section, c.key), c.expected != nullptr);
}

// Section and key names match without regard to case. Blanks around keys and values are trimmed,
// and one matching pair of outer quotes is then removed. Semicolons only start comment lines,
// never inline ones. Within a section the first duplicate key wins, and a repeated section is
// ignored as a whole, so B in the second [set] is never found. CR, LF and CRLF each end a line. A
// section name ends at ']' or at the end of the line. A leading UTF-8 byte-order mark is skipped.
INSTANTIATE_TEST_SUITE_P(
    Rules, IniFileRead,
    ::testing::Values(
        ReadCase{"plain", "[Set]\nA=1\n", "Set", "A", "1"},
        ReadCase{"section case", "[SET]\nA=1\n", "set", "A", "1"},
        ReadCase{"key case", "[Set]\nimagesize=2\n", "Set", "ImageSize", "2"},
        ReadCase{"blanks trimmed", "[Set]\n \t A \t= \t x y \t\n", "Set", "A", "x y"},
        ReadCase{"double quotes", "[Set]\nA=\"  x  \"\n", "Set", "A", "  x  "},
        ReadCase{"single quotes", "[Set]\nA='x'\n", "Set", "A", "x"},
        ReadCase{"one pair only", "[Set]\nA=\"\"x\"\"\n", "Set", "A", "\"x\""},
        ReadCase{"unmatched quotes", "[Set]\nA=\"x'\n", "Set", "A", "\"x'"},
        ReadCase{"lone quote", "[Set]\nA=\"\n", "Set", "A", "\""},
        ReadCase{"empty value", "[Set]\nA=\n", "Set", "A", ""},
        ReadCase{"no inline comments", "[Set]\nA=1 ; one\n", "Set", "A", "1 ; one"},
        ReadCase{"comment line", "[Set]\n;A=1\n", "Set", "A", nullptr},
        ReadCase{"indented comment", "[Set]\n  ;A=1\n", "Set", "A", nullptr},
        ReadCase{"section ends at ]", "[Set] trailing\nA=1\n", "Set", "A", "1"},
        ReadCase{"section name trimmed", "[ Set ]\nA=1\n", "Set", "A", "1"},
        ReadCase{"no ] at all", "[Set\nA=1\n", "Set", "A", "1"},
        ReadCase{"line without =", "[Set]\nA\n", "Set", "A", nullptr},
        ReadCase{"first duplicate key", "[Set]\nA=1\na=2\n", "Set", "A", "1"},
        ReadCase{"first duplicate section", "[Set]\nA=1\n[set]\nA=2\nB=3\n", "Set", "B", nullptr},
        ReadCase{"key before any section", "A=1\n[Set]\n", "Set", "A", nullptr},
        ReadCase{"other section", "[Set]\n[Caption]\nA=1\n", "Set", "A", nullptr},
        ReadCase{"value keeps =", "[Set]\nA=b=c\n", "Set", "A", "b=c"},
        ReadCase{"CRLF", "[Set]\r\nA=1\r\nB=2\r\n", "Set", "B", "2"},
        ReadCase{"CRLF value", "[Set]\r\nA=x\r\n", "Set", "A", "x"},
        ReadCase{"no final newline", "[Set]\nA=last", "Set", "A", "last"},
        ReadCase{"CR alone ends a line", "[Set]\rA=1\r", "Set", "A", "1"},
        ReadCase{"CR-only file", "[Set]\rImageInterval=9\rB=2\r", "Set", "ImageInterval", "9"},
        ReadCase{"CR inside a line", "[Set]\r\nPicturePath=C:\\pics\rold\r\n", "Set", "PicturePath",
                 "C:\\pics"},
        ReadCase{"text after a CR is a line of its own", "[Set]\nA=x\r[B]\nC=1\n", "B", "C", "1"},
        ReadCase{"CR CR LF is two breaks", "[Set]\r\r\nA=1\r\r\n", "Set", "A", "1"},
        ReadCase{"LF CR is two breaks", "[Set]\n\rA=1\n\r", "Set", "A", "1"},
        ReadCase{"blank CR lines", "\r\r[Set]\r\r\rA=1", "Set", "A", "1"},
        ReadCase{"UTF-8 BOM", "\xEF\xBB\xBF[Set]\nA=1\n", "Set", "A", "1"},
        ReadCase{"empty file", "", "Set", "A", nullptr},
        ReadCase{"binary", std::string("\0\x01[Set\0]\n\xFF=\0", 12), "Set", "A", nullptr},
        ReadCase{"empty key name", "[Set]\n=1\n", "Set", "", nullptr}));

TEST(IniFile, ValuesAreCutAt2047Characters) {
    const auto file = Ini(std::string("[Set]\nA=") + std::string(5000, 'v') + "\n");
    // A 5000-character value is cut to exactly kMaxProfileValue characters, not refused.
    EXPECT_EQ(file.ReadString("Set", "A", "").size(), static_cast<std::size_t>(kMaxProfileValue));
}

TEST(IniFile, IntegersAndBooleans) {
    // ReadInteger takes decimal, 0x hexadecimal and $ hexadecimal. Text that does not parse, or a
    // missing key, gives the default.
    const auto file = Ini("[Set]\nDec=-12\nHex=0x10\nDollar=$ff\nBad=abc\nZero=0\nTwo=2\n");
    EXPECT_EQ(file.ReadInteger("Set", "Dec", 7), -12);
    EXPECT_EQ(file.ReadInteger("Set", "Hex", 7), 16);
    EXPECT_EQ(file.ReadInteger("Set", "Dollar", 7), 255);
    EXPECT_EQ(file.ReadInteger("Set", "Bad", 7), 7);
    EXPECT_EQ(file.ReadInteger("Set", "Missing", 7), 7);
    // ReadBool maps 0 to false and any other integer, such as 2, to true. A value that is not an
    // integer falls back to the default, as the two Bad checks show.
    EXPECT_FALSE(file.ReadBool("Set", "Zero", true));
    EXPECT_TRUE(file.ReadBool("Set", "Two", false));
    EXPECT_TRUE(file.ReadBool("Set", "Bad", true));
    EXPECT_FALSE(file.ReadBool("Set", "Bad", false));
}

TEST(IniFile, EnumeratesKeysInFileOrderWithDuplicates) {
    // ReadSection returns the keys of the first matching section in file order, duplicates kept,
    // with blanks trimmed from key names. Comment lines and lines without '=' are skipped, and the
    // later [PICTURES] is ignored, so late.jpg is absent.
    const auto file = Ini("[Pictures]\nb.jpg=1\n; c.jpg=1\nnot a key\n  A.jpg = 0\nb.jpg=1\n"
                          "[Music]\nm.mp3\n[PICTURES]\nlate.jpg=1\n");
    EXPECT_THAT(file.ReadSection("pictures"), ElementsAre("b.jpg", "A.jpg", "b.jpg"));
    EXPECT_TRUE(file.ReadSection("Music").empty());
    // A section with no key lines still exists.
    EXPECT_TRUE(file.SectionExists("Music"));
    EXPECT_FALSE(file.SectionExists("Video"));
    // Sections are listed once each, spelled as in their first appearance.
    EXPECT_THAT(file.ReadSections(), ElementsAre("Pictures", "Music"));
}

TEST(IniFile, Utf16FilesAreReadAsText) {
    // "[Set]\r\nA=é\r\n" in UTF-16 with a byte-order mark, both byte orders.
    const std::u16string text = u"[Set]\r\nA=\u00e9\U0001F600\r\n";
    for (bool bigEndian : {false, true}) {
        // The byte-order mark comes first: FE FF for big-endian, FF FE for little-endian.
        std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (char16_t unit : text) {
            // Splits each 16-bit unit into its high and low byte, then writes them in the chosen
            // order.
            const char hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xff);
            bytes += bigEndian ? hi : lo;
            bytes += bigEndian ? lo : hi;
        }
        const auto file = Ini(bytes);
        EXPECT_EQ(file.ReadString("Set", "A", ""), "\xC3\xA9\xF0\x9F\x98\x80") << bigEndian;
    }
}

TEST(IniFile, MissingOrUnreadableFilesReadAsEmpty) {
    TempFolder temp;
    // A missing file and a directory both read as empty, so every lookup gives its default.
    EXPECT_EQ(IniFile(temp / "missing.002").ReadString("Set", "A", "d"), "d");
    temp.MakeFolder("folder.002");
    EXPECT_EQ(IniFile(temp / "folder.002").ReadString("Set", "A", "d"), "d");
    const auto path = temp.Write("real.002", "[Set]\nA=x\n");
    EXPECT_EQ(IniFile(path).ReadString("Set", "A", "d"), "x");
}

TEST(IniFile, HugeLinesAndManyKeysStayLinear) {
    // Megabyte lines and a hundred thousand keys: read and written in well under CI's patience.
    std::string text = std::string("[Set]\nA=") + std::string(8 << 20, 'x') + "\n[Pictures]\n";
    for (int i = 0; i < 100000; ++i) text.append("p").append(std::to_string(i)).append(".jpg=1\n");
    auto file = Ini(text);
    EXPECT_EQ(file.ReadSection("Pictures").size(), 100000u);
    EXPECT_EQ(file.ReadString("Set", "A", "").size(), static_cast<std::size_t>(kMaxProfileValue));
    // A write into this large content must succeed and read back.
    EXPECT_TRUE(file.WriteString("Set", "B", "1"));
    EXPECT_EQ(file.ReadString("Set", "B", ""), "1");
}

} // namespace
} // namespace imagesaver
