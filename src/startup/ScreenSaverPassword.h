#pragma once

// The hand-over to the system's screen-saver password components.
//
// On the system the settings files come from, the password prompt and the password-change dialog
// belong to two system components that the saver loads at run time. Here they are looked for as
// shared libraries in a folder of our own; none is installed, so verification passes and a
// password change does nothing, exactly as on a system without those components. A desktop that
// locks the screen itself does so outside the saver.
//
// Component           entry point            signature
// password.so         VerifyScreenSavePwd    int (uint32_t window): low byte not 0 = right password
// mpr.so              PwdChangePasswordA     int32_t (const char* provider, uint32_t window,
//                                                     uint32_t reserved, uint32_t reserved)

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "startup/RunMode.h"

namespace imagesaver {

inline constexpr std::string_view kPasswordComponentFolder = "/usr/lib/imagesaver/password/";
inline constexpr std::string_view kVerifyComponent = "password.so";
inline constexpr std::string_view kVerifyEntryPoint = "VerifyScreenSavePwd";
inline constexpr std::string_view kChangeComponent = "mpr.so";
inline constexpr std::string_view kChangeEntryPoint = "PwdChangePasswordA";
inline constexpr std::string_view kPasswordProvider = "SCRSAVE";

struct PasswordEnvironment {
    // "ScreenSaveUsePassword" under "Control Panel\desktop" of the current user: nothing when the
    // key or the value is missing or the value is not a double word.
    std::function<std::optional<std::uint32_t>()> UsePassword;
    // Shows (true) or hides (false) the mouse cursor around the prompt; may be empty.
    std::function<void(bool)> ShowCursor;
    // Where the components are looked for; ends with "/".
    std::string ComponentFolder{kPasswordComponentFolder};
};

// The value of "ScreenSaveUsePassword" from the registry stand-in.
std::optional<std::uint32_t> ReadUsePasswordSetting();

// The registry stand-in, no cursor handling, the system folder.
PasswordEnvironment DefaultPasswordEnvironment();

// True when the saver may end: no password is set, a component is missing, anything fails, or
// the prompt was answered with the right password. Never throws.
bool VerifyScreenSaverPassword(WindowId window, bool changeCursor,
                               const PasswordEnvironment& environment);

// Runs the system's password-change dialog owned by parent. Returns the entry point's result, or
// −1 when it was not called. Never throws.
std::int32_t ChangeScreenSaverPassword(WindowId parent,
                                       std::string_view componentFolder = kPasswordComponentFolder);
// The same for the process-wide ParentWindow.
std::int32_t ChangeScreenSaverPassword();

} // namespace imagesaver
