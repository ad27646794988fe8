/*
 * Checks OpenSettingsFile. It derives the saver's base name and settings file path from the
 * executable path, empties both media lists, and picks the install folder from the registry file
 * that SaverFixture::SetRegistry writes.
 */
#include "SaverFixture.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

namespace imagesaver {
namespace {

class OpenSettingsFileTest : public testing::SaverFixture {};

// The base name ends before the first ".scr" in any letter case, as "x.scr.old.scr" gives "x", and
// a name without it is kept whole. The settings file is that base name plus ".002" in the
// executable's folder, where the temporary picture base also lives.
TEST_F(OpenSettingsFileTest, TheSettingsFileIsNamedAfterTheExecutable) {
    const struct {
        const char* exe;
        const char* base;
    } cases[] = {
        {"Image Saver.scr", "Image Saver"},
        {"a.b.scr", "a.b"},
        {"x.scr.old.scr", "x"},
        {"IMAGES~1.SCR", "IMAGES~1"}, // the display name of a name is the name itself here
        {"demo", "demo"},
    };
    for (const auto& c : cases) {
        OpenSettingsFile(exeFolder_ + c.exe);
        EXPECT_EQ(Settings.SaverBaseName, c.base) << c.exe;
        EXPECT_EQ(Settings.ExeFolder, exeFolder_);
        EXPECT_EQ(SettingsFileName, exeFolder_ + c.base + ".002");
        EXPECT_EQ(SettingsFile.FileName(), SettingsFileName);
        EXPECT_EQ(Settings.TempPictureBase, exeFolder_ + "tempimagefile");
    }
}

// Lists left over from an earlier saver must not survive opening another settings file.
TEST_F(OpenSettingsFileTest, EmptiesTheMediaLists) {
    Settings.PictureList = {"old.jpg"};
    Settings.MusicList = {"old.mp3"};
    OpenSettingsFile(exeFolder_ + "Demo.scr");
    EXPECT_TRUE(Settings.PictureList.empty());
    EXPECT_TRUE(Settings.MusicList.empty());
}

// The fallback folder depends on which of two system folders exists on the machine running the
// test. The saver's own key, named after the base name "Demo", is looked up before the product
// key. An own key without a default value ends the search at the fallback. Values of one character
// or of non-text type are rejected, and a trailing "/" is added to an accepted value.
TEST_F(OpenSettingsFileTest, InstallFolderComesFromTheRegistryStandIn) {
    const std::string fallback = DirectoryExists("/usr/share/mirvale/Screensaver Pro/")
                                     ? "/usr/share/mirvale/Screensaver Pro/"
                                     : "/usr/share/mirvale/Screensaver/";
    const struct {
        const char* what;
        std::string registry;
        std::string folder;
    } cases[] = {
        {"product key", "[Software\\Orlenco\\TavelPro]\n@=/opt/tavel\n", "/opt/tavel/"},
        {"saver's own key first",
         "[Software\\Orlenco\\TavelPro]\n@=/opt/tavel\n[Software\\Orlenco\\Demo]\n@=/opt/demo/\n",
         "/opt/demo/"},
        {"own key with empty default wins, then falls back",
         "[Software\\Orlenco\\Demo]\n[Software\\Orlenco\\TavelPro]\n@=/opt/tavel\n", fallback},
        {"too short", "[Software\\Orlenco\\TavelPro]\n@=/\n", fallback},
        {"not text", "[Software\\Orlenco\\TavelPro]\n@=dword:00000001\n", fallback},
        {"Windows-style value kept", "[Software\\Orlenco\\TavelPro]\n@=C:\\Tavel\n", "C:\\Tavel/"},
        {"no key", "[Software\\Other]\n@=/x\n", fallback},
    };
    // Each case rewrites the registry file and reopens the settings file, so no earlier case can
    // leak into the result.
    for (const auto& c : cases) {
        SetRegistry(c.registry);
        OpenSettingsFile(exeFolder_ + "Demo.scr");
        EXPECT_EQ(Settings.InstallFolder, c.folder) << c.what;
    }
}

} // namespace
} // namespace imagesaver
