/*
 * Tests ReadSettings after OpenSettingsFile: the defaults a missing file gives, that a default
 * TSettings matches the field table's defaults, how each kind of value is parsed and adjusted, and
 * that the field table lists every record member in declaration order. The table's 81 written keys
 * must be numbered 1..81 without gaps.
 */
#include "SaverFixture.h"
#include "settings/SettingsTable.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>

namespace imagesaver {
namespace {

using ::testing::ElementsAre;

class ReadSettingsTest : public testing::SaverFixture {};

// ImageInterval is set to 99 beforehand, so getting 3 back shows the missing file resets fields to
// their defaults instead of leaving them alone. Back_Image_Path is derived from the install
// folder, and the default effect list holds 105 effects.
TEST_F(ReadSettingsTest, AMissingFileGivesEveryDefault) {
    OpenSettingsFile(exeFolder_ + "Nothing.scr");
    Settings.ImageInterval = 99;
    ReadSettings();
    EXPECT_EQ(Settings.ImageInterval, 3);
    EXPECT_EQ(Settings.ImageSequence, 1);
    EXPECT_TRUE(Settings.PlayMusic);
    EXPECT_EQ(Settings.ScrName, "Screensaver Setting");
    EXPECT_EQ(Settings.FontName, "MS Sans Serif");
    EXPECT_EQ(Settings.FontColor, 16777215);
    EXPECT_EQ(Settings.X, 10);
    EXPECT_EQ(Settings.Build_BannerImage, "mirvalebanner.jpg");
    EXPECT_EQ(Settings.Back_Image_Path, installFolder_ + "background/");
    EXPECT_EQ(Settings.Back_Image_Filename, "");
    EXPECT_EQ(Settings.UseEffects, ParseEffectList(kDefaultUseEffects));
    EXPECT_EQ(Settings.UseEffects.Count(), 105);
}

// The record as read and a default-constructed TSettings are compared through their text dumps.
// The four paths set by OpenSettingsFile are copied across first, and Back_Image_Path, derived
// from the install folder, is filled in by hand.
TEST_F(ReadSettingsTest, TheRecordsDefaultsAreTheTablesDefaults) {
    OpenSettingsFile(exeFolder_ + "Nothing.scr");
    ReadSettings();
    TSettings expected;
    expected.SaverBaseName = Settings.SaverBaseName;
    expected.ExeFolder = Settings.ExeFolder;
    expected.InstallFolder = Settings.InstallFolder;
    expected.TempPictureBase = Settings.TempPictureBase;
    expected.Back_Image_Path = installFolder_ + "background/";
    std::ostringstream read, declared;
    DumpSettings(Settings, read, false);
    DumpSettings(expected, declared, false);
    EXPECT_EQ(read.str(), declared.str());
}

TEST_F(ReadSettingsTest, ValuesAndAdjustments) {
    const struct {
        const char* what;
        std::string file;
        std::function<bool()> check;
    } cases[] = {
        {"byte keeps the low 8 bits", "[Set]\nImageSize=258\n",
         [] { return Settings.ImageSize == 2; }},
        {"256 reads as 0", "[Set]\nImageSequence=256\n",
         [] { return Settings.ImageSequence == 0; }},
        {"sequence bytes", "[Set]\nFlashSequence=-1\nWebSequence=3\n",
         [] { return Settings.FlashSequence == 255 && Settings.WebSequence == 3; }},
        {"position outside 1..5", "[Caption]\nPosition=9\n", [] { return Settings.Position == 0; }},
        {"position 5", "[Caption]\nPosition=5\n", [] { return Settings.Position == 5; }},
        {"photos upright by default", "[Set]\n", [] { return Settings.AutoRotate; }},
        {"stored orientation on request", "[Set]\nAutoRotate=0\n",
         [] { return !Settings.AutoRotate; }},
        {"position negative", "[Caption]\nPosition=-1\n", [] { return Settings.Position == 0; }},
        {"hexadecimal", "[Set]\nImageInterval=0x10\n", [] { return Settings.ImageInterval == 16; }},
        {"not an integer", "[Set]\nImageInterval=abc\n",
         [] { return Settings.ImageInterval == 3; }},
        {"dollar colour", "[Set]\nBackgroundColor=$FF\n",
         [] { return Settings.BackgroundColor == 255; }},
        {"boolean non-zero", "[Set]\nMouseMove=-5\nPlayMusic=0\n",
         [] { return Settings.MouseMove && !Settings.PlayMusic; }},
        {"boolean garbage keeps default", "[Set]\nMousePress=yes\n",
         [] { return Settings.MousePress; }},
        {"other letter case", "[SET]\nimagesize=1\n[caption]\nFONTNAME=Arial\n",
         [] { return Settings.ImageSize == 1 && Settings.FontName == "Arial"; }},
        {"useeffects drops the last item", "[Set]\nuseeffects=1,2,3\n",
         [] {
             // Members() gives the effect numbers held; the text after the last comma, "3", is not
             // taken.
             return Settings.UseEffects.Members() == std::vector<int>{1, 2};
         }},
        {"useeffects empty", "[Set]\nuseeffects=\n", [] { return Settings.UseEffects.Empty(); }},
        {"useeffects out of range", "[Set]\nUseEffects=200,0,\n",
         [] { return Settings.UseEffects.Members() == std::vector<int>{0}; }},
        {"drive letter path unchanged", "[Set]\nBack_Image_Filename=C:\\bg\\sky.jpg\n",
         [] { return Settings.Back_Image_Filename == "C:\\bg\\sky.jpg"; }},
        {"absolute path unchanged", "[Set]\nBack_Image_Filename=/srv/sky.jpg\n",
         [] { return Settings.Back_Image_Filename == "/srv/sky.jpg"; }},
        {"media player flag", "[Set]\nMediaPlayerMp3=1\n",
         [] { return Settings.MediaPlayerMp3 && UseMediaPlayerForMp3; }},
        {"strings keep their text", "[Set]\nScrName=\"  My Saver \"\nAuthor=Jo\n",
         [] { return Settings.ScrName == "  My Saver " && Settings.Author == "Jo"; }},
        {"UTF-8 byte-order mark does not hide [Set]", "\xEF\xBB\xBF[Set]\nImageInterval=7\n",
         [] { return Settings.ImageInterval == 7; }},
        {"binary file gives defaults", std::string("\0\xFF\xFE[Set]\0ImageInterval=9", 24),
         [] { return Settings.ImageInterval == 3; }},
    };
    // The media player global is cleared before each case, so the "media player flag" case shows
    // that reading the key sets it.
    for (const auto& c : cases) {
        UseMediaPlayerForMp3 = false;
        Load(c.file);
        EXPECT_TRUE(c.check()) << c.what;
    }
}

// A bare file name is joined to the install folder, whereas drive-letter and absolute paths are
// kept as written.
TEST_F(ReadSettingsTest, BareBackgroundFileNameGetsTheInstallFolder) {
    Load("[Set]\nBack_Image_Filename=sky.jpg\n");
    EXPECT_EQ(Settings.Back_Image_Filename, installFolder_ + "sky.jpg");
}

TEST_F(ReadSettingsTest, TheTableFollowsTheRecord) {
    // Every field once, in the record's order, and the written keys numbered 1..81.
    const char* const order[] = {"PictureList",
                                 "ImageSize",
                                 "AllowReverseTransition",
                                 "ClearOldImage",
                                 "ImageInterval",
                                 "BackgroundColor",
                                 "PicturePath",
                                 "MusicList",
                                 "PlayMusic",
                                 "RandomMusic",
                                 "LoopMusic",
                                 "MusicPath",
                                 "EffectSpeed2",
                                 "UseEffects",
                                 "ForceHide",
                                 "Position",
                                 "X",
                                 "Y",
                                 "FontName",
                                 "FontSize",
                                 "FontColor",
                                 "FontBold",
                                 "FontItalic",
                                 "FontUnderline",
                                 "FontStrikeout",
                                 "MouseMove",
                                 "MousePress",
                                 "KeyboardPress",
                                 "ShowCursor",
                                 "OnlyEscKeyExit",
                                 "FlashSize",
                                 "FlashQuality",
                                 "FlashColor",
                                 "FlashMute",
                                 "FlashStopTime",
                                 "FlashDownloadTime",
                                 "FlashPreview",
                                 "VideoSize",
                                 "VideoMute",
                                 "VideoDownloadTime",
                                 "VideoShowStatus",
                                 "VideoPreview",
                                 "WebImage",
                                 "WebSound",
                                 "WebVideo",
                                 "WebScript",
                                 "WebActiveX",
                                 "WebOffline",
                                 "WebHideScrollBar",
                                 "WebFlatBorder",
                                 "WebStopPopup",
                                 "WebInterval",
                                 "WebMaxInterval",
                                 "WebShowStatus",
                                 "ScrName",
                                 "RandomPosition",
                                 "BuildName",
                                 "BuildAuthor",
                                 "BuildWebsite",
                                 "BuildEmail",
                                 "IconFile",
                                 "ImageEncrypt",
                                 "HideMirvaleText",
                                 "Build_NotCreateIcons",
                                 "Build_DisableSetupPrompt",
                                 "NoUserSetting",
                                 "TempPictureBase",
                                 "Back_Mode_UseColor",
                                 "Back_Image_UseTiled",
                                 "Back_Image_Filename",
                                 "Back_Image_Path",
                                 "Author",
                                 "Website",
                                 "ScrEmail",
                                 "MediaPlayerMp3",
                                 "TransparentMode",
                                 "TransparentModeColor",
                                 "ShowSplash",
                                 "SplashImage",
                                 "ImageSameMonitor",
                                 "FlashSameMonitor",
                                 "VideoSameMonitor",
                                 "WebSameMonitor",
                                 "ImageSequence",
                                 "FlashSequence",
                                 "VideoSequence",
                                 "WebSequence",
                                 "Build_UseBanner",
                                 "Build_HideTitle",
                                 "Build_BannerTips",
                                 "Build_BannerURL",
                                 "Build_BannerImage",
                                 "Build_UseStaticPreview",
                                 "Build_StaticImage",
                                 "Build_ReadmeText",
                                 "AutoRotate",
                                 "SaverBaseName",
                                 "ExeFolder",
                                 "InstallFolder"};
    // Every field must match the expected name at the same position, and the counts must agree
    // first so the loop cannot run past the order array.
    const auto fields = SettingsFields();
    ASSERT_EQ(fields.size(), std::size(order));
    const char* previous = nullptr;
    std::vector<int> writeOrders;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_STREQ(fields[i].Name, order[i]);
        // std::visit resolves each field's member pointer on the shared Settings record, so
        // strictly increasing addresses show the entries follow the record's member order.
        const char* address = std::visit(
            [](auto member) { return reinterpret_cast<const char*>(&(Settings.*member)); },
            fields[i].Member);
        EXPECT_LT(previous, address) << fields[i].Name << " points at the wrong member";
        previous = address;
        // WriteOrder 0 marks a field that is never written; sorted, the non-zero ones must be
        // exactly 1..81.
        if (fields[i].WriteOrder) writeOrders.push_back(fields[i].WriteOrder);
    }
    std::sort(writeOrders.begin(), writeOrders.end());
    ASSERT_EQ(writeOrders.size(), 81u);
    for (int i = 0; i < 81; ++i) EXPECT_EQ(writeOrders[static_cast<std::size_t>(i)], i + 1);
}

} // namespace
} // namespace imagesaver
