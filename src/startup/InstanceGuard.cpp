#include "startup/InstanceGuard.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace imagesaver {

InstanceGuard::InstanceGuard(InstanceGuard&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), taken_(std::exchange(other.taken_, false)) {}

InstanceGuard& InstanceGuard::operator=(InstanceGuard&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
        taken_ = std::exchange(other.taken_, false);
    }
    return *this;
}

InstanceGuard::~InstanceGuard() { Release(); }

void InstanceGuard::Release() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

std::string InstanceGuard::SocketName(std::string_view name) {
    std::string result(name);
    result += '.';
    result += std::to_string(::getuid());
    return result;
}

InstanceGuard InstanceGuard::Acquire(std::string_view name, std::string* error) {
    const std::string socketName = SocketName(name);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The leading zero byte puts the name in the abstract namespace; the rest must fit.
    if (socketName.size() + 1 > sizeof(address.sun_path)) {
        if (error) *error = "guard name too long";
        return {};
    }
    std::memcpy(address.sun_path + 1, socketName.data(), socketName.size());
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + socketName.size());

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (error) *error = std::string("socket: ") + std::strerror(errno);
        return {};
    }
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        const int code = errno;
        ::close(fd);
        if (code == EADDRINUSE) return InstanceGuard(-1, true);
        if (error) *error = std::string("bind: ") + std::strerror(code);
        return {};
    }
    return InstanceGuard(fd, false);
}

} // namespace imagesaver
