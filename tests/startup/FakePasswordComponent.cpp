// A stand-in for the system's password components: it answers from its arguments, so a test sees
// that the window and the provider reached it.

#include <cstdint>
#include <cstring>

extern "C" {

// "Right password" exactly when the window's low byte is not 0, which is the rule the caller
// applies.
__attribute__((visibility("default"))) int VerifyScreenSavePwd(std::uint32_t window) {
    return static_cast<int>(window);
}

__attribute__((visibility("default"))) std::int32_t PwdChangePasswordA(const char* provider,
                                                                       std::uint32_t window,
                                                                       std::uint32_t reserved1,
                                                                       std::uint32_t reserved2) {
    if (std::strcmp(provider, "SCRSAVE") != 0 || reserved1 != 0 || reserved2 != 0) return -2;
    return static_cast<std::int32_t>(window);
}
}
