#pragma once

// The bytes a decoder reads: an open picture file or bytes already in memory (an unscrambled
// picture). Files are opened without following the caller into a wait: a FIFO or a device
// named like a picture would block in open or never end, so only regular files are read, and
// only up to the picture-file limit. Decoders read in small chunks and may seek; the whole
// file is never copied into memory.

#include <atomic>
#include <cstdint>
#include <span>
#include <string>

namespace imagesaver {

class PictureInput {
public:
    // Throws PictureError when the file is missing, not a regular file, empty or too large.
    static PictureInput OpenFile(const std::string& fileName);
    static PictureInput FromMemory(std::span<const std::uint8_t> bytes);

    PictureInput(PictureInput&& other) noexcept;
    PictureInput& operator=(PictureInput&&) = delete;
    PictureInput(const PictureInput&) = delete;
    ~PictureInput();

    // Up to size bytes from the current position; 0 at the end. Throws PictureError on a read
    // error.
    std::size_t Read(void* buffer, std::size_t size);
    // Positions past the end read nothing.
    void Seek(std::uint64_t position) { position_ = position; }
    std::uint64_t Position() const { return position_; }
    std::uint64_t Size() const { return size_; }
    // The first bytes (up to 16), for the signature check; the position is not moved.
    std::span<const std::uint8_t> Head() const { return {head_, headSize_}; }
    // The bytes when the input is in memory, else empty.
    std::span<const std::uint8_t> Memory() const { return memory_; }

private:
    PictureInput() = default;
    int fd_ = -1;
    std::span<const std::uint8_t> memory_;
    std::uint64_t size_ = 0;
    std::uint64_t position_ = 0;
    std::uint8_t head_[16] = {};
    std::size_t headSize_ = 0;
};

// Whether the flag asks the load to stop (a null flag never does).
inline bool CancelRequested(const std::atomic<bool>* cancel) {
    return cancel && cancel->load(std::memory_order_relaxed);
}

} // namespace imagesaver
