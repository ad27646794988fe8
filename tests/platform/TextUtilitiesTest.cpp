/*
 * Table-driven tests for the path and text helpers. They cover splitting paths that use a
 * backslash, a slash or a drive colon, ASCII-only case folding and search, removal and replacement
 * of characters, the rules for absolute paths, and DisplayText. DisplayText passes valid UTF-8
 * through unchanged and reads any other byte string as Windows-1252. Each failure message names
 * the input that caused it.
 */
#include "platform/TextUtilities.h"

#include <gtest/gtest.h>

namespace imagesaver {
namespace {

TEST(TextUtilities, FileBaseNameCutsAtTheFirstOccurrenceOfTheExtension) {
    const struct {
        const char* path;
        const char* base;
    } cases[] = {
        {"C:\\Savers\\Image Saver.scr", "Image Saver"},
        {"a.b.scr", "a.b"},
        {"x.scr.old.scr", "x"},
        {"README", "README"},
        {"/opt/savers/Demo", "Demo"},
        {"/opt/dotted.dir/Demo", "Demo"},
        {"D:name.SCR", "name"},
        {"x.SCR.scr", "x.SCR"}, // the extension compares with exact case
        {"", ""},
        {"folder/", ""},
    };
    // The cases show the rule: the extension is taken from the end of the name, then the name is
    // cut at the first exact-case match of it. So "x.scr.old.scr" gives "x", while "x.SCR.scr"
    // searches for ".scr" and keeps "x.SCR".
    for (const auto& c : cases) EXPECT_EQ(FileBaseName(c.path), c.base) << c.path;
}

TEST(TextUtilities, PathPartsFollowTheLastBackslashSlashOrColon) {
    const struct {
        const char* path;
        const char* name;
        const char* folder;
        const char* extension;
    } cases[] = {
        {"C:\\pics\\dog.JPG", "dog.JPG", "C:\\pics\\", ".JPG"},
        {"/home/a/b.c/d", "d", "/home/a/b.c/", ""},
        {"C:dog.jpg", "dog.jpg", "C:", ".jpg"},
        {"pics/a\\b.gif", "b.gif", "pics/a\\", ".gif"},
        {"archive.tar.gz", "archive.tar.gz", "", ".gz"},
        {".hidden", ".hidden", "", ".hidden"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileNamePart(c.path), c.name) << c.path;
        EXPECT_EQ(FolderPart(c.path), c.folder) << c.path;
        EXPECT_EQ(FileExtension(c.path), c.extension) << c.path;
    }
}

TEST(TextUtilities, PosTextIgnoresTheCaseOfAsciiLettersOnly) {
    // Positions are 1-based, with 0 for not found: in "c:\my flash saver.scr", 'f' is the 7th
    // character. An empty needle matches at 1.
    EXPECT_EQ(PosText("FLASH", "c:\\my flash saver.scr"), 7);
    EXPECT_EQ(PosText("x", "abc"), 0);
    EXPECT_EQ(PosText("", "abc"), 1);
    // Bytes above 0x7F are compared exactly, with no case folding.
    EXPECT_EQ(PosText("\xC9", "\xE9"), 0); // É and é in Windows-1252 are different bytes
    EXPECT_TRUE(SameText("Pictures", "PICTURES"));
    EXPECT_FALSE(SameText("Pictures", "Picture"));
    EXPECT_EQ(AsciiUpperCase("ab\xE9z"), "AB\xE9Z");
}

TEST(TextUtilities, RemoveCharsDropsEveryListedCharacter) {
    EXPECT_EQ(RemoveChars("[a]b[c].jpg", "[]"), "abc.jpg");
    EXPECT_EQ(RemoveChars("aaa", "a"), "");
    EXPECT_EQ(RemoveChars("abc", ""), "abc");
}

TEST(TextUtilities, ReplaceAllWorksLeftToRight) {
    EXPECT_EQ(ReplaceAll("C:\\A**B\\p.jpg", "**", "="), "C:\\A=B\\p.jpg");
    // The scan resumes after each replacement, so in "***" the first two stars become "=" and the
    // third is left alone.
    EXPECT_EQ(ReplaceAll("***", "**", "="), "=*");
    // An empty pattern leaves the text unchanged instead of looping.
    EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
}

TEST(TextUtilities, PathRules) {
    EXPECT_TRUE(IsAbsolutePath("/usr/share/x.jpg"));
    EXPECT_TRUE(IsAbsolutePath("C:\\x.jpg"));
    EXPECT_FALSE(IsAbsolutePath("x.jpg"));
    // A leading backslash without a drive letter does not make a path absolute.
    EXPECT_FALSE(IsAbsolutePath("\\x.jpg"));
    EXPECT_EQ(WithTrailingSeparator("a"), "a/");
    EXPECT_EQ(WithTrailingSeparator("a\\"), "a\\");
    // An empty folder becomes the root separator.
    EXPECT_EQ(WithTrailingSeparator(""), "/");
    EXPECT_EQ(NativePath("C:\\pics\\a.jpg"), "C:/pics/a.jpg");
}

TEST(TextUtilities, DisplayTextKeepsUtf8AndDecodesEverythingElseAsWindows1252) {
    const struct {
        const char* bytes;
        const char* shown;
    } cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},                   // valid UTF-8 stays
        {"caf\xE9", "caf\xC3\xA9"},                       // é in Windows-1252
        {"\x80 \x9F", "\xE2\x82\xAC \xC5\xB8"},           // € and Ÿ
        {"\x81", "\xC2\x81"},                             // unassigned byte → C1 control
        {"\xC3", "\xC3\x83"},                             // truncated sequence
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"}, // a surrogate is not UTF-8
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                 // overlong form
    };
    for (const auto& c : cases) {
        const auto shown = DisplayText(c.bytes);
        EXPECT_EQ(shown, c.shown) << c.bytes;
        // Whatever the input, the displayed text must be valid UTF-8.
        EXPECT_TRUE(IsValidUtf8(shown));
    }
    EXPECT_TRUE(IsValidUtf8("\xF0\x9F\x98\x80"));
    EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80")); // above U+10FFFF
}

} // namespace
} // namespace imagesaver
