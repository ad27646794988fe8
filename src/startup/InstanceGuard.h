#pragma once

// The single-instance guard: only one saver runs per user at a time, in any mode.
//
// The guard is an abstract-namespace unix socket bound to a name plus the user id. Binding is
// atomic, the name lives only as long as the socket, and the kernel closes the socket when the
// process ends in any way, so a crashed saver never blocks the next start and no file is left
// behind. The socket is close-on-exec: programs the saver starts do not inherit it.

#include <string>
#include <string_view>

namespace imagesaver {

inline constexpr std::string_view kInstanceGuardName = "orlencoscreensaverimage";

class InstanceGuard {
public:
    InstanceGuard() = default;
    InstanceGuard(const InstanceGuard&) = delete;
    InstanceGuard& operator=(const InstanceGuard&) = delete;
    InstanceGuard(InstanceGuard&& other) noexcept;
    InstanceGuard& operator=(InstanceGuard&& other) noexcept;
    ~InstanceGuard();

    // Takes the guard "name" + "." + the real user id. The result holds it, or tells that
    // another process (or another guard of this process) holds it already, or that the guard
    // could not be tried at all (no sockets; *error tells why when given). In the last case
    // nobody can tell whether another instance runs, and the saver goes on as the only one.
    static InstanceGuard Acquire(std::string_view name = kInstanceGuardName,
                                 std::string* error = nullptr);

    bool Held() const { return fd_ >= 0; }
    bool AnotherInstanceRuns() const { return taken_; }

    // Lets the name go; the next Acquire succeeds.
    void Release();

    // The abstract socket name used for "name" (without the leading zero byte).
    static std::string SocketName(std::string_view name);

private:
    InstanceGuard(int fd, bool taken) : fd_(fd), taken_(taken) {}
    int fd_ = -1;
    bool taken_ = false;
};

} // namespace imagesaver
