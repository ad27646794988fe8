/*
 * Checks VerifyScreenSaverPassword and ChangeScreenSaverPassword against password components
 * loaded from a given folder; PasswordEnvironment injects the setting reader and the cursor hook.
 * Verification passes when no prompt is due, when the component cannot be loaded and when the
 * setting reader throws. It fails only when the component answers with a zero low byte. When a
 * password is in use and changeCursor is set, the cursor is shown before the attempt and hidden
 * after it. ReadUsePasswordSetting is checked against registry.ini text written under a
 * SaverFolder's config home.
 */
#include "startup/ScreenSaverPassword.h"

#include <gtest/gtest.h>

#include "SaverFolder.h"

#include <optional>
#include <string>
#include <vector>

namespace imagesaver {
namespace {

// FAKE_PASSWORD_FOLDER holds password.so and mpr.so built from FakePasswordComponent.cpp.
const std::string kFakeFolder = FAKE_PASSWORD_FOLDER "/";
// The folder does not exist, so no component can be loaded from it.
const std::string kEmptyFolder = "/nonexistent/imagesaver-password/";

// usePassword is what the setting reader returns, where nullopt means no setting. cursorCalls is
// the expected sequence of ShowCursor arguments.
struct VerifyCase {
    const char* what;
    std::optional<std::uint32_t> usePassword;
    std::string folder;
    WindowId window;
    bool changeCursor;
    bool expected;
    std::vector<bool> cursorCalls;
};

class Verify : public testing::TestWithParam<VerifyCase> {};

TEST_P(Verify, LetsTheSaverEndUnlessThePromptSaysNo) {
    const auto& c = GetParam();
    std::vector<bool> cursorCalls;
    PasswordEnvironment environment;
    environment.UsePassword = [&c] { return c.usePassword; };
    environment.ShowCursor = [&cursorCalls](bool show) { cursorCalls.push_back(show); };
    environment.ComponentFolder = c.folder;
    EXPECT_EQ(VerifyScreenSaverPassword(c.window, c.changeCursor, environment), c.expected);
    EXPECT_EQ(cursorCalls, c.cursorCalls);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Verify,
    testing::Values(VerifyCase{"no value", std::nullopt, kFakeFolder, 0, true, true, {}},
                    VerifyCase{"value 0", 0u, kFakeFolder, 0, true, true, {}},
                    VerifyCase{"right password", 1u, kFakeFolder, 1, true, true, {true, false}},
                    VerifyCase{"wrong password", 1u, kFakeFolder, 0, true, false, {true, false}},
                    // only the low byte of the answer counts
                    VerifyCase{"low byte 0", 5u, kFakeFolder, 0x100, false, false, {}},
                    VerifyCase{"component missing", 1u, kEmptyFolder, 0, true, true, {true, false}},
                    VerifyCase{"no cursor change", 1u, kEmptyFolder, 0, false, true, {}}),
    [](const auto& param) {
        // gtest parameter names may not contain spaces, so they become underscores.
        std::string name = param.param.what;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

TEST(Verify, AFailingSettingReaderLetsTheSaverEnd) {
    PasswordEnvironment environment;
    // A throwing setting reader is treated like no prompt being due, so the saver may end.
    environment.UsePassword = []() -> std::optional<std::uint32_t> { throw 1; };
    environment.ComponentFolder = kFakeFolder;
    EXPECT_TRUE(VerifyScreenSaverPassword(0, true, environment));
}

TEST(Verify, TheInstalledSystemHasNoComponentsSoVerificationPasses) {
    // The default environment looks in the system folder, where no components are installed here,
    // so verification passes.
    EXPECT_TRUE(VerifyScreenSaverPassword(0, true, DefaultPasswordEnvironment()));
}

TEST(Verify, ReadsTheSettingFromTheRegistryStandIn) {
    struct Case {
        const char* registry;
        std::optional<std::uint32_t> expected;
    };
    const Case cases[] = {
        {"[Control Panel\\desktop]\nScreenSaveUsePassword=dword:00000001\n", 1u},
        {"[control panel\\Desktop]\nscreensaveusepassword=dword:00000000\n", 0u},
        // stored as text: no double word, so no prompt
        {"[Control Panel\\desktop]\nScreenSaveUsePassword=1\n", std::nullopt},
        {"[Control Panel\\desktop]\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        // A fresh SaverFolder per case points XDG_CONFIG_HOME at its own config, so each registry
        // text is read alone; the second case shows section and key names match regardless of
        // case.
        test_support::SaverFolder folder;
        folder.Write("config/orlenco/registry.ini", c.registry);
        EXPECT_EQ(ReadUsePasswordSetting(), c.expected) << c.registry;
    }
}

TEST(ChangePassword, CallsTheComponentWithTheProviderAndTheOwner) {
    // Getting 1234 back shows the call reached PwdChangePasswordA with provider "SCRSAVE" and both
    // reserved values 0, since any other provider or a nonzero reserved value makes it return -2.
    EXPECT_EQ(ChangeScreenSaverPassword(1234, kFakeFolder), 1234);
    // -1 means no component could be loaded from the folder given.
    EXPECT_EQ(ChangeScreenSaverPassword(1234, kEmptyFolder), -1);
    EXPECT_EQ(ChangeScreenSaverPassword(1234, "/no-trailing-slash-folder"), -1);
    EXPECT_EQ(ChangeScreenSaverPassword(1234), -1); // nothing installed in the system folder
}

} // namespace
} // namespace imagesaver
