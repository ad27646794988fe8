#pragma once

// The single-instance guard: only one saver runs per user at a time, in any mode.
//
// Two marks, both freed by the kernel when the process ends in any way, so a crashed saver never
// blocks the next start:
// - a lock (flock) on the file "<name>.lock" in XDG_RUNTIME_DIR, when that folder is ours and
//   closed to everybody else (0700). Nobody else can create, replace or lock a file there, so no
//   other user can stop the saver from starting.
// - an abstract-namespace unix socket bound to "<name>.<user id>" and listening. The abstract
//   namespace is open to every user of the machine, so a socket found under that name only
//   counts when its owner is this user (SO_PEERCRED); one of another user's is ignored and the
//   saver runs, unguarded by the socket. It serves runs without a usable XDG_RUNTIME_DIR and
//   keeps such runs and the others apart.
// Both descriptors are close-on-exec: programs the saver starts do not inherit them.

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

    // Takes the guard. The result holds it (the lock file, the socket or both), or tells that
    // another process of this user (or another guard of this process) holds it already, or
    // holds nothing and tells no other instance (neither mark could be had: *error tells why
    // when given). In the last case nobody can tell whether another instance runs, and the
    // saver goes on as the only one.
    static InstanceGuard Acquire(std::string_view name = kInstanceGuardName,
                                 std::string* error = nullptr);

    bool Held() const { return lockFd_ >= 0 || socketFd_ >= 0; }
    bool HoldsLockFile() const { return lockFd_ >= 0; }
    bool HoldsSocket() const { return socketFd_ >= 0; }
    bool AnotherInstanceRuns() const { return taken_; }

    // Lets both marks go; the next Acquire succeeds.
    void Release();

    // The abstract socket name used for "name" (without the leading zero byte).
    static std::string SocketName(std::string_view name);
    // The lock file for "name" in XDG_RUNTIME_DIR; empty when that folder is unset, not a
    // folder, not this user's or open to others, or the name cannot be a file name.
    static std::string LockFileName(std::string_view name);

private:
    int lockFd_ = -1;
    int socketFd_ = -1;
    bool taken_ = false;
};

} // namespace imagesaver
