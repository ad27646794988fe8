/*
 * Tests SaveSettings. It writes the keys whose write order is non-zero in a fixed order, and it
 * keeps comments, unknown lines, media sections and each line's own line break byte for byte.
 * Repeated saves and saves after re-reading must give the same bytes. When a value cannot be
 * stored or the file cannot be written, it must report an error and leave the file unchanged.
 */
#include "SaverFixture.h"
#include "Unprivileged.h"
#include "settings/SettingsTable.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace imagesaver {
namespace {

using testing::ReadBytes;

// The file mixes CRLF and LF breaks and includes a comment, a line without "=", spaces around "=",
// an empty media section, and keys the saver reads but never writes.
const std::string kAuthored = "; made by the builder\r\n"
                              "[Set]\r\n"
                              "ImageSize=1\r\n"
                              "useeffects=1,2,\r\n"
                              "Author=Jo\r\n"
                              "Back_Image_Filename=sky.jpg\r\n"
                              "\r\n"
                              "[Pictures]\r\n"
                              "C:\\pics\\a.jpg=1\r\n"
                              "  odd line without equals\n"
                              "b.jpg = 0\r\n"
                              "[Music]\n"
                              "song.mp3=1\n"
                              "[Flash]\r\n"
                              "x.swf=1\r\n"
                              "[Video]\r\n"
                              "[Web]\r\n"
                              "http://example.org/=1\r\n";

// Returns the text from the header up to and including the newline before the next line starting
// with "[", to the end when none follows, or empty when the header is absent. The search starts
// one past the header, so a header at the start of its own line is not matched again. For
// "[Music]\nsong.mp3=1\n[Flash]" it gives "[Music]\nsong.mp3=1\n".
std::string SectionBytes(const std::string& text, const std::string& header) {
    const auto start = text.find(header);
    if (start == std::string::npos) return {};
    const auto end = text.find("\n[", start + 1);
    return text.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
}

class SaveSettingsTest : public testing::SaverFixture {};

// The opening comment and the first [Set] line must survive unchanged. useeffects and Author are
// never written, so their lines stay. Back_Image_Filename is written with the install folder it
// gained on reading, Website is not written back, and AutoRotate is only read.
TEST_F(SaveSettingsTest, WritesAll81KeysAndLeavesEverythingElse) {
    Load(kAuthored);
    std::string error;
    ASSERT_TRUE(SaveSettings(&error)) << error;
    const auto saved = ReadBytes(SettingsPath());

    EXPECT_EQ(saved.rfind("; made by the builder\r\n[Set]\r\nImageSize=1\r\n", 0), 0u);
    for (const char* media : {"[Pictures]", "[Music]", "[Flash]", "[Video]", "[Web]"})
        EXPECT_EQ(SectionBytes(saved, media), SectionBytes(kAuthored, media)) << media;
    EXPECT_NE(saved.find("useeffects=1,2,\r\nAuthor=Jo\r\n"), std::string::npos)
        << "keys that are never written keep their lines";
    EXPECT_NE(saved.find(std::string("Back_Image_Filename=") + installFolder_ + "sky.jpg\r\n"),
              std::string::npos)
        << "the adjusted path is what gets written";

    // Reading the saved file back checks that every key with a write order was written.
    const IniFile reread(SettingsPath());
    for (const auto& field : SettingsFields()) {
        if (field.WriteOrder > 0) {
            EXPECT_TRUE(reread.ValueExists(field.Section, field.Key)) << field.Key;
        }
    }
    EXPECT_FALSE(reread.ValueExists("Set", "Website")) << "not written back";
    EXPECT_FALSE(reread.ValueExists("Set", "AutoRotate")) << "read only";
    EXPECT_EQ(reread.ReadString("Caption", "FontName", ""), "MS Sans Serif");
    EXPECT_EQ(reread.ReadString("Set", "Back_Image_Path", ""), installFolder_ + "background/");
}

// From an empty file, [Set] starts with ImageSize, ImageSequence and FlashSequence, [Caption]
// follows WebSameMonitor, and new lines end in CRLF. The last 17 bytes are exactly
// "FontStrikeout=0\r\n", so that key closes the file.
TEST_F(SaveSettingsTest, KeysGoInTheFixedOrder) {
    Load("");
    ASSERT_TRUE(SaveSettings());
    const auto saved = ReadBytes(SettingsPath());
    EXPECT_EQ(saved.rfind("[Set]\r\nImageSize=0\r\nImageSequence=1\r\nFlashSequence=0\r\n", 0), 0u);
    EXPECT_NE(saved.find("WebSameMonitor=1\r\n[Caption]\r\nForceHide=0\r\nPosition=0\r\nX=10\r\n"),
              std::string::npos);
    EXPECT_EQ(saved.substr(saved.size() - 17), "FontStrikeout=0\r\n");
}

// A second save must not change a saved file, and a fresh open, read and save must give the same
// bytes again.
TEST_F(SaveSettingsTest, SavingTwiceWritesTheSameBytes) {
    Load(kAuthored);
    ASSERT_TRUE(SaveSettings());
    const auto first = ReadBytes(SettingsPath());
    ASSERT_TRUE(SaveSettings());
    EXPECT_EQ(ReadBytes(SettingsPath()), first);
    // A fresh start on the saved file reads the same and saves the same again.
    OpenSettingsFile(exeFolder_ + "Demo.scr");
    ReadSettings();
    ASSERT_TRUE(SaveSettings());
    EXPECT_EQ(ReadBytes(SettingsPath()), first);
}

// Changes made to the record are saved, then read again from the open file and, after reopening,
// from disk; leading and trailing spaces in ScrName must survive both.
TEST_F(SaveSettingsTest, DialogChangesRoundTrip) {
    Load(kAuthored);
    Settings.PlayMusic = false;
    Settings.ImageInterval = 1000;
    Settings.BackgroundColor = 0x00ff8000;
    Settings.ForceHide = true;
    Settings.ScrName = " spaced name ";
    ASSERT_TRUE(SaveSettings());
    ReadSettings();
    EXPECT_FALSE(Settings.PlayMusic);
    EXPECT_EQ(Settings.ImageInterval, 1000);
    EXPECT_EQ(Settings.BackgroundColor, 0x00ff8000);
    EXPECT_TRUE(Settings.ForceHide);
    EXPECT_EQ(Settings.ScrName, " spaced name ");
    OpenSettingsFile(exeFolder_ + "Demo.scr");
    ReadSettings();
    EXPECT_EQ(Settings.ScrName, " spaced name ") << "and from disk";
}

// A line break cannot be held in one line of the file. The save must fail, name the key, say to
// use one line, and leave both the file and the open SettingsFile content untouched.
TEST_F(SaveSettingsTest, AValueTheFileCannotHoldFailsWithoutWriting) {
    Load(kAuthored);
    Settings.ScrName = "two\nlines";
    std::string error;
    EXPECT_FALSE(SaveSettings(&error));
    EXPECT_NE(error.find("ScrName"), std::string::npos) << error;
    EXPECT_NE(error.find("one line"), std::string::npos) << "says what to do: " << error;
    EXPECT_EQ(ReadBytes(SettingsPath()), kAuthored);
    EXPECT_EQ(SettingsFile.Content(), kAuthored) << "the open file keeps its content";
}

// The executable's folder path runs through a regular file, so the save must fail with a message
// and leave that file as it was.
TEST_F(SaveSettingsTest, AFolderThatIsAFileFailsAndReports) {
    temp_.Write("blocker", "not a folder");
    OpenSettingsFile(temp_ / "blocker/Demo.scr");
    ReadSettings();
    std::string error;
    EXPECT_FALSE(SaveSettings(&error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadBytes(temp_ / "blocker"), "not a folder");
}

// Each save runs in a child process given the temporary tree, and returns an empty string on
// success or "refused: " and the error. A file of mode 0444 must be refused, with a hint to make
// it writable. A writable file in a folder of mode 0555 must still be saved.
TEST_F(SaveSettingsTest, AReadOnlyFileOrFolderFailsAndIsUnchanged) {
    // As an unprivileged user, so that the modes apply under root too (Unprivileged.h).
    Load(kAuthored);
    testing::GiveToChild(temp_.Path());
    const auto save = [] {
        return testing::RunAsChild([] {
            std::string error;
            return SaveSettings(&error) ? std::string() : "refused: " + error;
        });
    };
    ::chmod(SettingsPath().c_str(), 0444);
    const auto refused = save();
    EXPECT_THAT(refused, ::testing::HasSubstr("not writable"));
    EXPECT_THAT(refused, ::testing::HasSubstr("make the file writable")) << "what to do";
    EXPECT_EQ(ReadBytes(SettingsPath()), kAuthored);

    // A writable file in a folder the user may not change is rewritten in place.
    ::chmod(SettingsPath().c_str(), 0644);
    ::chmod(exeFolder_.c_str(), 0555);
    EXPECT_EQ(save(), "");
    ::chmod(exeFolder_.c_str(), 0755);
    const IniFile saved(SettingsPath());
    EXPECT_TRUE(saved.ValueExists("Caption", "FontStrikeout"));
    for (const char* media : {"[Pictures]", "[Music]", "[Flash]", "[Video]", "[Web]"})
        EXPECT_EQ(SectionBytes(saved.Content(), media), SectionBytes(kAuthored, media)) << media;
}

// Line breaks and untouched lines, through the whole save.
struct SaveCase {
    const char* what;
    // Settings file text loaded before the save.
    std::string before;
    int newInterval;    // 0: left as read
    int readInterval;   // ImageInterval as read from Before
    std::string prefix; // the saved file starts with this
    // Text the saved file must hold somewhere.
    std::string contains;
    char absentByte; // a byte the saved file must not hold (0: none)
};

// Names the case in test listings.
void PrintTo(const SaveCase& c, std::ostream* out) {
    *out << c.what;
}

class SaveLineBreaks : public testing::SaverFixture,
                       public ::testing::WithParamInterface<SaveCase> {};

// Loads the file and checks the interval as read, applies any change, saves, and checks the
// prefix, the contained text and the absent byte. It then reads and saves again, and the second
// save must give identical bytes.
TEST_P(SaveLineBreaks, KeepTheFilesOwnStyle) {
    const auto& c = GetParam();
    Load(c.before);
    EXPECT_EQ(Settings.ImageInterval, c.readInterval);
    if (c.newInterval != 0) Settings.ImageInterval = c.newInterval;
    std::string error;
    ASSERT_TRUE(SaveSettings(&error)) << error;
    const auto saved = ReadBytes(SettingsPath());
    EXPECT_EQ(saved.substr(0, c.prefix.size()), c.prefix);
    EXPECT_NE(saved.find(c.contains), std::string::npos) << saved;
    if (c.absentByte) {
        EXPECT_EQ(saved.find(c.absentByte), std::string::npos) << saved;
    }
    ReadSettings();
    EXPECT_EQ(Settings.ImageInterval, c.newInterval ? c.newInterval : c.readInterval);
    ASSERT_TRUE(SaveSettings());
    EXPECT_EQ(ReadBytes(SettingsPath()), saved) << "a second save changes nothing";
}

// A CR-only file gets new keys ending in CR and no LF anywhere, and an LF file gets no CR. A lone
// CR inside a CRLF line stays part of that line. Unchanged lines stay byte-identical, spaces,
// quotes and a stray LF break included. A changed line keeps its own break, while the keys added
// to a CRLF file use CRLF.
INSTANTIATE_TEST_SUITE_P(
    Files, SaveLineBreaks,
    ::testing::Values(
        SaveCase{"CR-only file",
                 "[Set]\rImageInterval=9\rPicturePath=C:\\pics\r[Pictures]\ra.jpg=1\r", 0, 9,
                 "[Set]\rImageInterval=9\rPicturePath=C:\\pics\r", "\r[Pictures]\ra.jpg=1\r", '\n'},
        SaveCase{"CR-only file, changed", "[Set]\rImageInterval=9\r", 20, 9,
                 "[Set]\rImageInterval=20\r", "[Caption]\rForceHide=0\r", '\n'},
        SaveCase{"CR inside a line", "[Set]\r\nPicturePath=C:\\pics\rold\r\nImageInterval=5\r\n", 0,
                 5, "[Set]\r\nPicturePath=C:\\pics\rold\r\nImageInterval=5\r\n",
                 "WebSameMonitor=1\r\n[Caption]\r\n", 0},
        SaveCase{"LF file", "[Set]\nImageInterval=5\n[Pictures]\na.jpg=1\n", 7, 5,
                 "[Set]\nImageInterval=7\nImageSize=0\n", "[Caption]\nForceHide=0\n", '\r'},
        SaveCase{"unchanged lines byte-identical",
                 "[Set]\r\n  ImageInterval = 5 \r\nMouseMove=\"0\"\r\nPlayMusic=1 \n", 0, 5,
                 "[Set]\r\n  ImageInterval = 5 \r\nMouseMove=\"0\"\r\nPlayMusic=1 \n",
                 "ImageSize=0\r\n", 0},
        SaveCase{"changed line keeps its break", "[Set]\r\nImageInterval=5\nA=1\r\n", 6, 5,
                 "[Set]\r\nImageInterval=6\nA=1\r\n", "ImageSize=0\r\n", 0}));

} // namespace
} // namespace imagesaver
