#include "startup/InstanceGuard.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace imagesaver {
namespace {

// A holder that has bound the name but not yet called listen refuses connections for a moment;
// so does a process of another user that binds the name to block us, for good.
constexpr int kSocketRounds = 3;
constexpr auto kRefusedPause = std::chrono::milliseconds(10);

enum class SocketHolder { Ours, NotOurs, Gone };

struct AbstractAddress {
    sockaddr_un address{};
    socklen_t length = 0;
};

bool MakeAddress(const std::string& socketName, AbstractAddress& out) {
    out.address.sun_family = AF_UNIX;
    // The leading zero byte puts the name in the abstract namespace; the rest must fit.
    if (socketName.size() + 1 > sizeof(out.address.sun_path)) return false;
    std::memcpy(out.address.sun_path + 1, socketName.data(), socketName.size());
    out.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + socketName.size());
    return true;
}

// Who listens on the name: the credentials a listening unix socket hands every client are its
// owner's, taken when it began to listen, so they cannot be forged by the holder.
SocketHolder ProbeHolder(const AbstractAddress& a) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return SocketHolder::NotOurs;
    SocketHolder result = SocketHolder::NotOurs;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&a.address), a.length) == 0) {
        ucred peer{};
        socklen_t size = sizeof peer;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
            peer.uid == ::geteuid())
            result = SocketHolder::Ours;
    } else if (errno == ECONNREFUSED || errno == ENOENT) {
        result = SocketHolder::Gone; // not listening (yet), or released meanwhile
    }
    // EAGAIN (a full backlog) and anything else: nobody we can vouch for.
    ::close(fd);
    return result;
}

bool PrivateFolder(const char* path) {
    struct stat st {};
    return path && *path == '/' && ::lstat(path, &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

void Close(int& fd) {
    if (fd >= 0) ::close(std::exchange(fd, -1));
}

} // namespace

InstanceGuard::InstanceGuard(InstanceGuard&& other) noexcept
    : lockFd_(std::exchange(other.lockFd_, -1)), socketFd_(std::exchange(other.socketFd_, -1)),
      taken_(std::exchange(other.taken_, false)) {
}

InstanceGuard& InstanceGuard::operator=(InstanceGuard&& other) noexcept {
    if (this != &other) {
        Release();
        lockFd_ = std::exchange(other.lockFd_, -1);
        socketFd_ = std::exchange(other.socketFd_, -1);
        taken_ = std::exchange(other.taken_, false);
    }
    return *this;
}

InstanceGuard::~InstanceGuard() {
    Release();
}

void InstanceGuard::Release() {
    Close(socketFd_);
    Close(lockFd_);
}

std::string InstanceGuard::SocketName(std::string_view name) {
    std::string result(name);
    result += '.';
    result += std::to_string(::getuid());
    return result;
}

std::string InstanceGuard::LockFileName(std::string_view name) {
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    if (!PrivateFolder(folder)) return {};
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos || name.size() + 5 > NAME_MAX)
        return {};
    std::string path(folder);
    if (path.back() != '/') path += '/';
    path += name;
    path += ".lock";
    return path;
}

InstanceGuard InstanceGuard::Acquire(std::string_view name, std::string* error) {
    InstanceGuard guard;
    std::string why;

    if (const std::string lockFile = LockFileName(name); !lockFile.empty()) {
        guard.lockFd_ =
            ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
        if (guard.lockFd_ < 0) {
            why = "open " + lockFile + ": " + std::strerror(errno);
        } else {
            // The sticky bit keeps the runtime folder's periodic clean-up from removing the file
            // under a long-running saver: a new file would make a second, separate lock.
            (void)::fchmod(guard.lockFd_, S_ISVTX | S_IRUSR | S_IWUSR);
            if (::flock(guard.lockFd_, LOCK_EX | LOCK_NB) != 0) {
                const int code = errno;
                Close(guard.lockFd_);
                if (code == EWOULDBLOCK) {
                    guard.taken_ = true;
                    return guard;
                }
                why = "lock " + lockFile + ": " + std::strerror(code);
            }
        }
    } else {
        why = "no private XDG_RUNTIME_DIR";
    }

    AbstractAddress address;
    if (!MakeAddress(SocketName(name), address)) {
        if (!guard.Held() && error) *error = why + "; guard name too long for a socket";
        return guard;
    }
    for (int round = 0; round < kSocketRounds; ++round) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            why += std::string("; socket: ") + std::strerror(errno);
            break;
        }
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address.address), address.length) == 0) {
            if (::listen(fd, SOMAXCONN) == 0) {
                guard.socketFd_ = fd;
            } else {
                why += std::string("; listen: ") + std::strerror(errno);
                ::close(fd);
            }
            break;
        }
        const int code = errno;
        ::close(fd);
        if (code != EADDRINUSE) {
            why += std::string("; bind: ") + std::strerror(code);
            break;
        }
        const SocketHolder holder = ProbeHolder(address);
        if (holder == SocketHolder::Ours) {
            guard.Release();
            guard.taken_ = true;
            return guard;
        }
        if (holder == SocketHolder::NotOurs) {
            why += "; the socket name is held by another user";
            break;
        }
        std::this_thread::sleep_for(kRefusedPause);
        if (round + 1 == kSocketRounds) why += "; the socket name is held but refuses connections";
    }
    if (!guard.Held() && error) *error = why;
    return guard;
}

} // namespace imagesaver
