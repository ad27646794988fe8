/*
 * Checks LoadAllSettings, which takes the settings file from the executable path by putting .002
 * in place of the extension. It fills the global Settings and SettingsFileName, resolves stored
 * paths against a registered install folder, shuffles pictures only for the intelligent-random
 * sequence and reseeds the random generator. The LoadAll fixture owns a SaverFolder whose
 * XDG_CONFIG_HOME override keeps the registry file private to the test. WritePictures creates the
 * picture files and also builds the matching [Pictures] section text, which later writes splice
 * into the settings file.
 */
#include "startup/LoadAllSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SaverFolder.h"
#include "platform/Random.h"
#include "settings/SettingsStore.h"

namespace imagesaver {
namespace {

using test_support::SaverFolder;

// 24 * 60 * 60 * 1000 = 86,400,000. A seed below this rules out the 0xFFFFFFFF set just before
// loading.
constexpr std::uint32_t kMillisecondsPerDay = 24u * 60 * 60 * 1000;

class LoadAll : public ::testing::Test {
protected:
    // Pictures p00.jpg .. p19.jpg, listed in that order.
    std::vector<std::string> WritePictures(int count = 20) {
        std::vector<std::string> paths;
        std::string section = "[Pictures]\r\n";
        for (int i = 0; i < count; ++i) {
            const std::string name =
                "p" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".jpg";
            paths.push_back(folder.Write(name));
            // Each picture is listed by its full path with the value 1.
            section += folder.Path(name) + "=1\r\n";
        }
        pictureSection = section;
        return paths;
    }
    std::string Exe() const { return folder.Path("My Saver.scr"); }

    SaverFolder folder;
    std::string pictureSection;
};

TEST_F(LoadAll, ReadsTheFileNamedAfterTheExecutable) {
    folder.Write("My Saver.002", "[Set]\r\nImageInterval=7\r\n");
    folder.Write("Other.002", "[Set]\r\nImageInterval=9\r\n");
    LoadAllSettings(Exe());
    EXPECT_EQ(Settings.ImageInterval, 7);
    EXPECT_EQ(Settings.SaverBaseName, "My Saver");
    EXPECT_EQ(SettingsFileName, folder.Path("My Saver.002"));
}

TEST_F(LoadAll, SettingsAndListsSeeTheInstallFolderFoundFirst) {
    const std::string install = folder.Path("install");
    // Registers install for base name My Saver. The bare sky.jpg is then expected to resolve under
    // install, and C:\old\dog.jpg to the dog.jpg found in install/sample.
    folder.SetInstallFolder("My Saver", install);
    folder.Write("install/sample/dog.jpg");
    folder.Write("My Saver.002", "[Set]\r\nBack_Image_Filename=sky.jpg\r\n"
                                 "[Pictures]\r\nC:\\old\\dog.jpg=1\r\n");
    LoadAllSettings(Exe());
    EXPECT_EQ(Settings.Back_Image_Filename, install + "/sky.jpg");
    ASSERT_EQ(Settings.PictureList.size(), 1u);
    EXPECT_EQ(Settings.PictureList[0], install + "/sample/dog.jpg");
}

TEST_F(LoadAll, KeepsTheFileOrderUnlessIntelligentRandom) {
    const auto inOrder = WritePictures();
    // Sequences 0 and 1 both keep the file order; only a low byte of 2 shuffles.
    for (int sequence : {0, 1}) {
        folder.Write("My Saver.002", "[Set]\r\nImageSequence=" + std::to_string(sequence) + "\r\n" +
                                         pictureSection);
        LoadAllSettings(Exe());
        EXPECT_EQ(Settings.PictureList, inOrder) << "ImageSequence " << sequence;
    }
}

TEST_F(LoadAll, ShufflesThePicturesOnceForIntelligentRandom) {
    const auto inOrder = WritePictures();
    // 258 keeps its low byte, 2.
    folder.Write("My Saver.002", "[Set]\r\nImageSequence=258\r\n" + pictureSection + "[Music]\r\n" +
                                     inOrder[1] + "=1\r\n" + inOrder[0] + "=1\r\n");
    LoadAllSettings(Exe());
    auto shuffled = Settings.PictureList;
    EXPECT_NE(shuffled, inOrder); // 1 in 20! to fail by chance
    // Sorting gives back p00..p19 exactly when the shuffle kept every entry once and lost or added
    // none.
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, inOrder);
    // The music list keeps its order: random music is the player's business.
    EXPECT_EQ(Settings.MusicList, (std::vector<std::string>{inOrder[1], inOrder[0]}));
}

TEST_F(LoadAll, SeedsTheGeneratorFromTheClock) {
    folder.Write("My Saver.002", "[Set]\r\nImageSequence=0\r\n");
    // The all-ones seed is set first so the check below can tell that LoadAllSettings replaced it.
    SetRandSeed(0xFFFFFFFFu);
    LoadAllSettings(Exe());
    EXPECT_LT(RandSeed(), kMillisecondsPerDay);
}

TEST_F(LoadAll, ASecondLoadLeavesNothingOfTheFirst) {
    WritePictures(3);
    folder.Write("My Saver.002", "[Set]\r\nImageInterval=7\r\n" + pictureSection);
    LoadAllSettings(Exe());
    ASSERT_EQ(Settings.PictureList.size(), 3u);
    // Empty.002 does not exist, so this load falls back to defaults: ImageInterval goes back to 3
    // and the lists are cleared rather than kept from the previous load.
    LoadAllSettings(folder.Path("Empty.scr")); // no such settings file: defaults, empty lists
    EXPECT_TRUE(Settings.PictureList.empty());
    EXPECT_EQ(Settings.ImageInterval, 3);
}

struct StaticPreviewCase {
    const char* what;
    bool use;
    std::string image; // relative names are made inside the saver folder by the test
    bool expected;
    // becomesFullPath means Build_StaticImage is expected to become the full path of still.jpg in
    // the saver folder; otherwise it keeps the text written.
    bool becomesFullPath;
};

class StaticPreview : public ::testing::TestWithParam<StaticPreviewCase> {};

TEST_P(StaticPreview, NeedsTheSwitchAndAnExistingFile) {
    const auto& c = GetParam();
    SaverFolder folder;
    folder.Write("still.jpg");
    folder.Write("stills/keep.txt");
    folder.Write("My Saver.002", std::string("[Set]\r\nBuild_UseStaticPreview=") +
                                     (c.use ? "1" : "0") + "\r\nBuild_StaticImage=" + c.image +
                                     "\r\n");
    LoadAllSettings(folder.Path("My Saver.scr"));
    EXPECT_EQ(StaticPreviewUsable(Settings), c.expected);
    if (c.becomesFullPath)
        EXPECT_EQ(Settings.Build_StaticImage, folder.Path("still.jpg"));
    else
        EXPECT_EQ(Settings.Build_StaticImage, c.image);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StaticPreview,
    ::testing::Values(
        // the file is found beside the saver by its name, and the setting takes the full path
        StaticPreviewCase{"found", true, "D:\\build\\still.jpg", true, true},
        // switched off: not even resolved
        StaticPreviewCase{"off", false, "D:\\build\\still.jpg", false, false},
        StaticPreviewCase{"missing", true, "D:\\build\\gone.jpg", false, false},
        StaticPreviewCase{"empty", true, "", false, false},
        // links and folders resolve but are no file to show
        StaticPreviewCase{"link", true, "http://example.invalid/still.jpg", false, false}),
    [](const auto& param) { return std::string(param.param.what); });

TEST(StaticPreviewFolder, AFolderIsNoPicture) {
    SaverFolder folder;
    // With the trailing slash the name is the folder itself, which exists and still must not count
    // as a static preview.
    const std::string stills = folder.Path("stills/");
    folder.Write("stills/keep.txt");
    folder.Write("My Saver.002",
                 "[Set]\r\nBuild_UseStaticPreview=1\r\nBuild_StaticImage=" + stills + "\r\n");
    LoadAllSettings(folder.Path("My Saver.scr"));
    EXPECT_FALSE(StaticPreviewUsable(Settings));
}

} // namespace
} // namespace imagesaver
