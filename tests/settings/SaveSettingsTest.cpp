#include "SaverFixture.h"
#include "settings/SettingsTable.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace imagesaver {
namespace {

using testing::ReadBytes;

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

std::string SectionBytes(const std::string& text, const std::string& header) {
    const auto start = text.find(header);
    if (start == std::string::npos) return {};
    const auto end = text.find("\n[", start + 1);
    return text.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
}

class SaveSettingsTest : public testing::SaverFixture {};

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

TEST_F(SaveSettingsTest, KeysGoInTheFixedOrder) {
    Load("");
    ASSERT_TRUE(SaveSettings());
    const auto saved = ReadBytes(SettingsPath());
    EXPECT_EQ(saved.rfind("[Set]\r\nImageSize=0\r\nImageSequence=1\r\nFlashSequence=0\r\n", 0), 0u);
    EXPECT_NE(saved.find("WebSameMonitor=1\r\n[Caption]\r\nForceHide=0\r\nPosition=0\r\nX=10\r\n"),
              std::string::npos);
    EXPECT_EQ(saved.substr(saved.size() - 17), "FontStrikeout=0\r\n");
}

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

TEST_F(SaveSettingsTest, AValueTheFileCannotHoldFailsWithoutWriting) {
    Load(kAuthored);
    Settings.ScrName = "two\nlines";
    std::string error;
    EXPECT_FALSE(SaveSettings(&error));
    EXPECT_NE(error.find("ScrName"), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(SettingsPath()), kAuthored);
    EXPECT_EQ(SettingsFile.Content(), kAuthored) << "the open file keeps its content";
}

TEST_F(SaveSettingsTest, AFolderThatIsAFileFailsAndReports) {
    temp_.Write("blocker", "not a folder");
    OpenSettingsFile(temp_ / "blocker/Demo.scr");
    ReadSettings();
    std::string error;
    EXPECT_FALSE(SaveSettings(&error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadBytes(temp_ / "blocker"), "not a folder");
}

TEST_F(SaveSettingsTest, AReadOnlyFileOrFolderFailsAndIsUnchanged) {
    if (::geteuid() == 0) GTEST_SKIP() << "running as root: permissions do not block writes";
    Load(kAuthored);
    ::chmod(SettingsPath().c_str(), 0444);
    std::string error;
    EXPECT_FALSE(SaveSettings(&error));
    EXPECT_EQ(ReadBytes(SettingsPath()), kAuthored);

    ::chmod(SettingsPath().c_str(), 0644);
    ::chmod(exeFolder_.c_str(), 0555);
    EXPECT_FALSE(SaveSettings(&error));
    EXPECT_EQ(ReadBytes(SettingsPath()), kAuthored);
    ::chmod(exeFolder_.c_str(), 0755);
}

} // namespace
} // namespace imagesaver
