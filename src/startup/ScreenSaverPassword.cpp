/*
 * Loads the password components as shared libraries with dlopen, finds their entry points with
 * dlsym and calls them. A missing component, a missing symbol or an exception counts as a pass for
 * verification and as -1 for a change. Component ties the library handle to a scope, so each call
 * loads and unloads its library afresh. The registry value decides whether verification asks at
 * all.
 */
#include "startup/ScreenSaverPassword.h"

#include <dlfcn.h>
#include <utility>

#include "platform/Registry.h"

namespace imagesaver {

namespace {

// A loaded component, unloaded when it goes out of scope.
class Component {
public:
    Component(std::string_view folder, std::string_view file) {
        std::string path(folder);
        // A slash is added only when missing, so "dir" and "dir/" give the same path; an empty
        // folder leaves the bare file name, which dlopen then looks up by its own search rules.
        if (!path.empty() && path.back() != '/') path += '/';
        path += file;
        // RTLD_NOW resolves every symbol at load time, so a library with unresolved symbols fails
        // here rather than during the call.
        handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    ~Component() {
        if (handle_) ::dlclose(handle_);
    }
    bool Loaded() const { return handle_ != nullptr; }
    template <typename Function> Function* Entry(std::string_view name) const {
        return reinterpret_cast<Function*>(::dlsym(handle_, std::string(name).c_str()));
    }

private:
    void* handle_ = nullptr;
};

using VerifyProc = int(std::uint32_t);
using ChangeProc = std::int32_t(const char*, std::uint32_t, std::uint32_t, std::uint32_t);

bool AskComponent(WindowId window, std::string_view folder) {
    const Component component(folder, kVerifyComponent);
    if (!component.Loaded()) return true;
    auto* verify = component.Entry<VerifyProc>(kVerifyEntryPoint);
    if (!verify) return true;
    // Only the low byte counts: a return of 0x100 means a wrong password, and 0x101 means the
    // right one.
    return (static_cast<unsigned>(verify(window)) & 0xFFu) != 0;
}

} // namespace

std::optional<std::uint32_t> ReadUsePasswordSetting() {
    const auto key = RegistryKey::Open("Control Panel\\desktop");
    if (!key) return std::nullopt;
    return key->ReadDword("ScreenSaveUsePassword");
}

PasswordEnvironment DefaultPasswordEnvironment() {
    PasswordEnvironment environment;
    environment.UsePassword = ReadUsePasswordSetting;
    return environment;
}

bool VerifyScreenSaverPassword(WindowId window, bool changeCursor,
                               const PasswordEnvironment& environment) {
    try {
        const std::optional<std::uint32_t> usePassword =
            environment.UsePassword ? environment.UsePassword() : std::nullopt;
        // No reader, no value, or a value of 0 all mean no password is asked for.
        if (!usePassword || *usePassword == 0) return true;
        const bool showCursor = changeCursor && environment.ShowCursor;
        if (showCursor) environment.ShowCursor(true);
        bool result = true;
        try {
            result = AskComponent(window, environment.ComponentFolder);
        } catch (...) {
            result = true;
        }
        // This runs even when the component threw, because the inner catch has already absorbed
        // the exception, so a shown cursor is always hidden again.
        if (showCursor) environment.ShowCursor(false);
        return result;
    } catch (...) {
        return true;
    }
}

std::int32_t ChangeScreenSaverPassword(WindowId parent, std::string_view componentFolder) {
    try {
        const Component component(componentFolder, kChangeComponent);
        if (!component.Loaded()) return -1;
        auto* change = component.Entry<ChangeProc>(kChangeEntryPoint);
        if (!change) return -1;
        // The provider name is copied into a temporary that lives until the call returns; both
        // reserved arguments are 0.
        return change(std::string(kPasswordProvider).c_str(), parent, 0, 0);
    } catch (...) {
        return -1;
    }
}

std::int32_t ChangeScreenSaverPassword() {
    return ChangeScreenSaverPassword(ParentWindow);
}

} // namespace imagesaver
