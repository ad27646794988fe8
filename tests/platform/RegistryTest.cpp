/*
 * Checks RegistryKey::Open and its readers against an INI-style file that holds one registry
 * branch. Each test writes that file into a TempFolder, opens a key by its path and then reads
 * values by name. The fixture's file mixes CRLF and LF line ends and has a comment line, a dword
 * with bad hex, a quoted name and value, a key with no values, and a second section whose name
 * differs from the first only in case. RegistryFileName is checked on its own against the
 * XDG_CONFIG_HOME and HOME environment variables.
 */
#include "platform/Registry.h"

#include "TempFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace imagesaver {
namespace {

using testing::TempFolder;

class RegistryTest : public ::testing::Test {
protected:
    // temp_ must be declared before file_: members are initialised in declaration order, so the
    // folder exists before file_'s initialiser writes into it.
    TempFolder temp_;
    // The last section repeats the first key's name in lower case with a different default, so the
    // tests can check that only the first section of a name is read.
    std::string file_ = temp_.Write("registry.ini", "; the current user's branch\r\n"
                                                    "[Software\\Orlenco\\TavelPro]\r\n"
                                                    "@=/opt/mirvale\r\n"
                                                    "Count=dword:0000000a\r\n"
                                                    "Odd=dword:xyz\r\n"
                                                    "\"Quoted\"=\"  spaced  \"\r\n"
                                                    "[Control Panel\\Desktop]\n"
                                                    "@=dword:00000001\n"
                                                    "ScreenSaveUsePassword=1\n"
                                                    "[Software\\Orlenco\\Empty]\n"
                                                    "[software\\orlenco\\tavelpro]\n"
                                                    "@=/second\n");
};

TEST_F(RegistryTest, OpensKeysWithoutRegardToCaseOrLeadingBackslash) {
    // The three spellings are a leading backslash, a different case, and forward slashes with a
    // trailing slash; each is expected to open the same key.
    for (const char* path : {"\\Software\\Orlenco\\TavelPro", "software\\orlenco\\TAVELPRO",
                             "Software/Orlenco/TavelPro/"}) {
        const auto key = RegistryKey::Open(path, file_);
        ASSERT_TRUE(key) << path;
        EXPECT_EQ(key->ReadString(""), "/opt/mirvale") << "the first section of a name counts";
        EXPECT_EQ(key->ReadString("@"), "/opt/mirvale");
    }
    // A parent path does not open, even though sections below it exist, because it has no section
    // of its own.
    EXPECT_FALSE(RegistryKey::Open("Software\\Orlenco", file_));
    EXPECT_FALSE(RegistryKey::Open("Software\\Orlenco\\TavelPro", temp_ / "missing.ini"));
    // An empty file name must fail rather than open anything.
    EXPECT_FALSE(RegistryKey::Open("Software\\Orlenco\\TavelPro", ""));
}

TEST_F(RegistryTest, ValuesAreDoubleWordsOrText) {
    const auto key = RegistryKey::Open("Software\\Orlenco\\TavelPro", file_);
    ASSERT_TRUE(key);
    // dword:0000000a is hex, so it reads as 10, and the lower-case name "count" still finds
    // "Count".
    EXPECT_EQ(key->ReadDword("count"), 10u);
    EXPECT_FALSE(key->ReadString("Count")) << "a double word is not text";
    // When the hex after dword: is invalid, the whole right side is kept as text and no dword is
    // read.
    EXPECT_EQ(key->ReadString("Odd"), "dword:xyz");
    EXPECT_FALSE(key->ReadDword("Odd"));
    // The quotes around both the name and the value are stripped, but the spaces inside the value
    // survive.
    EXPECT_EQ(key->ReadString("Quoted"), "  spaced  ");
    EXPECT_FALSE(key->ValueExists("Missing"));
    EXPECT_FALSE(key->ReadString("Missing"));

    const auto desktop = RegistryKey::Open("Control Panel\\desktop", file_);
    ASSERT_TRUE(desktop);
    // The desktop key's default value is a dword, so reading it as a string gives nothing.
    EXPECT_FALSE(desktop->ReadString("")) << "a default value that is not text reads as absent";
    // A bare 1, without a dword: prefix, is text.
    EXPECT_EQ(desktop->ReadString("ScreenSaveUsePassword"), "1");

    const auto empty = RegistryKey::Open("Software\\Orlenco\\Empty", file_);
    ASSERT_TRUE(empty) << "a key without values still opens";
    EXPECT_FALSE(empty->ValueExists(""));
}

TEST(RegistryKeyTest, AByteOrderMarkDoesNotHideTheFirstKey) {
    TempFolder temp;
    // The three bytes are the UTF-8 byte order mark, placed just before the first bracket.
    const auto file =
        temp.Write("registry.ini", "\xEF\xBB\xBF[Software\\Orlenco\\TavelPro]\n@=/opt\n");
    const auto key = RegistryKey::Open("Software\\Orlenco\\TavelPro", file);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->ReadString(""), "/opt");
    // Path() names the folder itself, which must not open as a file.
    EXPECT_FALSE(RegistryKey::Open("Software\\Orlenco\\TavelPro", temp.Path())) << "a folder";
}

TEST(RegistryKeyTest, ReadsLinesAsTheSettingsFileDoes) {
    TempFolder temp;
    // Each case rewrites the same file name; a null expected value means Open must fail.
    const struct {
        const char* what;
        std::string text;
        const char* expected; // the default value; nullptr: the key does not open
    } cases[] = {
        {"CR line ends", "[Software\\Orlenco\\TavelPro]\r@=/opt\r", "/opt"},
        {"CR inside a line", "[Software\\Orlenco\\TavelPro]\r\n@=/opt\rold\r\n", "/opt"},
        {"# comments", "# [Software\\Orlenco\\TavelPro]\n", nullptr},
        {"no ]", "[Software\\Orlenco\\TavelPro\n@=/x\n", "/x"},
        {"empty name is the default", "[Software\\Orlenco\\TavelPro]\n=/e\n", "/e"},
    };
    for (const auto& c : cases) {
        const auto file = temp.Write("registry.ini", c.text);
        const auto key = RegistryKey::Open("Software\\Orlenco\\TavelPro", file);
        ASSERT_EQ(key.has_value(), c.expected != nullptr) << c.what;
        if (c.expected) {
            EXPECT_EQ(key->ReadString(""), c.expected) << c.what;
        }
    }
    // Opening a FIFO for reading normally blocks until a writer appears, so this checks that Open
    // turns the pipe down instead of hanging the test.
    ASSERT_EQ(::mkfifo((temp / "pipe.ini").c_str(), 0600), 0);
    EXPECT_FALSE(RegistryKey::Open("Software\\Orlenco\\TavelPro", temp / "pipe.ini"))
        << "a named pipe is refused without waiting";
}

TEST(RegistryFileNameTest, FollowsTheXdgConfigFolder) {
    // The value is copied into config because the pointer from getenv may no longer be valid after
    // the setenv and unsetenv calls below.
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string config = savedConfig ? savedConfig : "";
    ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
    // With XDG_CONFIG_HOME set to /cfg, the name is /cfg followed by /orlenco/registry.ini.
    EXPECT_EQ(RegistryFileName(), "/cfg/orlenco/registry.ini");
    ::unsetenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // HOME may be unset or empty on a build machine, so the fallback check runs only when it has a
    // value.
    if (home && *home) {
        EXPECT_EQ(RegistryFileName(), std::string(home) + "/.config/orlenco/registry.ini");
    }
    // The variable is restored only if it existed; if it did not, the unsetenv above has already
    // put it back to unset.
    if (savedConfig) ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
}

} // namespace
} // namespace imagesaver
