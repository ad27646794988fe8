/*
 * Wraps either an open file descriptor or a borrowed span behind one Read and Seek interface.
 * OpenFile accepts only a regular, non-empty file within kMaxPictureFileBytes and fixes its size
 * at that moment; it then reads the first bytes, up to 16, into head_ and rewinds. FromMemory
 * copies the same head from the span. Read clamps every request to the recorded size, so both
 * forms end at the same place.
 */
#include "pictures/PictureInput.h"

#include "pictures/PictureLoader.h"
#include "platform/Limits.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace imagesaver {

PictureInput PictureInput::OpenFile(const std::string& fileName) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer for ever.
    int fd = -1;
    do {
        fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) throw PictureError("no such file");
        if (errno == EISDIR) throw PictureError("it is a folder, not a file");
        throw PictureError(std::string("cannot be opened: ") + std::strerror(errno));
    }
    PictureInput input;
    input.fd_ = fd; // closed by the destructor from here on
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw PictureError("cannot be read");
    if (S_ISDIR(st.st_mode)) throw PictureError("it is a folder, not a file");
    if (!S_ISREG(st.st_mode)) throw PictureError("not a regular file");
    if (st.st_size <= 0) throw PictureError("empty file");
    if (st.st_size > kMaxPictureFileBytes)
        throw PictureError("file of " + std::to_string(st.st_size) +
                           " bytes is larger than the limit of " +
                           std::to_string(kMaxPictureFileBytes) + " bytes");
    input.size_ = static_cast<std::uint64_t>(st.st_size);
    // Read advances position_, so it is reset to 0 afterwards; Head() is served from this copy and
    // never moves the position.
    input.headSize_ = input.Read(input.head_, sizeof input.head_);
    input.position_ = 0;
    if (input.headSize_ == 0) throw PictureError("empty file");
    return input;
}

PictureInput PictureInput::FromMemory(std::span<const std::uint8_t> bytes) {
    PictureInput input;
    // The span is not copied, so the caller's bytes must outlive this input.
    input.memory_ = bytes;
    input.size_ = bytes.size();
    input.headSize_ = std::min(bytes.size(), sizeof input.head_);
    if (input.headSize_) std::memcpy(input.head_, bytes.data(), input.headSize_);
    return input;
}

PictureInput::PictureInput(PictureInput&& other) noexcept
    : fd_(other.fd_), memory_(other.memory_), size_(other.size_), position_(other.position_),
      headSize_(other.headSize_) {
    std::memcpy(head_, other.head_, sizeof head_);
    // With -1 the moved-from object's destructor closes nothing, so the descriptor is closed
    // exactly once.
    other.fd_ = -1;
}

PictureInput::~PictureInput() {
    if (fd_ >= 0) ::close(fd_);
}

std::size_t PictureInput::Read(void* buffer, std::size_t size) {
    // A position that Seek set past the end, or a zero size, reads nothing rather than
    // underflowing size_ - position_.
    if (position_ >= size_ || size == 0) return 0;
    // For example, with size_ 100, position_ 90 and a request of 64, 10 bytes are read.
    size = static_cast<std::size_t>(std::min<std::uint64_t>(size, size_ - position_));
    if (fd_ < 0) {
        std::memcpy(buffer, memory_.data() + position_, size);
        position_ += size;
        return size;
    }
    // Read with an explicit offset: the file may have grown or shrunk since it was opened, and
    // the size seen then stays the limit.
    for (;;) {
        // A short or zero count is returned as it is, for instance when the file has shrunk below
        // the recorded size.
        const ssize_t got = ::pread(fd_, buffer, size, static_cast<off_t>(position_));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw PictureError(std::string("cannot be read: ") + std::strerror(errno));
        position_ += static_cast<std::uint64_t>(got);
        return static_cast<std::size_t>(got);
    }
}

} // namespace imagesaver
