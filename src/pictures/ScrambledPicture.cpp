#include "pictures/ScrambledPicture.h"

#include "platform/Limits.h"
#include "platform/TextUtilities.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace imagesaver {

namespace {

struct Fd {
    int Value = -1;
    ~Fd() {
        if (Value >= 0) ::close(Value);
    }
};

int OpenRetrying(const std::string& path, int flags, mode_t mode = 0) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

void ComplementBytes(std::span<std::uint8_t> bytes) {
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(~b);
}

bool ReadScrambledPicture(const std::string& path, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    // O_NONBLOCK: a FIFO would otherwise hold the open until a writer comes.
    Fd fd{OpenRetrying(NativePath(path), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (fd.Value < 0) return false;
    struct stat st {};
    if (::fstat(fd.Value, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
        st.st_size > kMaxScrambledPictureFileBytes)
        return false;
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd.Value, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break; // a file that shrank since it was measured ends here
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    if (bytes.empty()) return false;
    ComplementBytes(bytes);
    return true;
}

bool UnscrambleFile(const std::string& source, const std::string& target) {
    std::vector<std::uint8_t> bytes;
    if (!ReadScrambledPicture(source, bytes)) return false;
    const std::string native = NativePath(target);
    // Replaced by a new file: unlinking first means a link planted under the name is removed
    // rather than followed, and O_EXCL | O_NOFOLLOW refuses one planted in between.
    ::unlink(native.c_str());
    Fd fd{OpenRetrying(native, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644)};
    if (fd.Value < 0) return false;
    std::size_t put = 0;
    while (put < bytes.size()) {
        const ssize_t n = ::write(fd.Value, bytes.data() + put, bytes.size() - put);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        put += static_cast<std::size_t>(n);
    }
    const bool ok = put == bytes.size() && ::close(fd.Value) == 0;
    fd.Value = -1;
    if (!ok) ::unlink(native.c_str());
    return ok;
}

} // namespace imagesaver
