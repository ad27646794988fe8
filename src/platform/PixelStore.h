#pragma once

// The allocator behind every bitmap's pixels. A frame-sized picture is tens of megabytes; in
// ordinary 4 KB pages every row of a 4K frame lies in a page of its own, so a frame that copies
// short spans down the picture (the reveals, the shreds) takes a TLB miss on each of its three
// pictures at every row, and making a picture takes thousands of page faults. Large stores are
// therefore aligned to 2 MB and offered to the kernel for transparent huge pages; small ones
// come from the ordinary heap.

#include <cstddef>
#include <new>

namespace imagesaver {

inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
// From this size on a store is mapped on its own; below it a huge page would cost more memory
// than its TLB entries save.
inline constexpr std::size_t kMappedStoreBytes = std::size_t{4} << 20;

void* AllocatePixelStore(std::size_t bytes);                 // throws std::bad_alloc
void ReleasePixelStore(void* p, std::size_t bytes) noexcept; // bytes as allocated

// The names are the ones the standard containers ask an allocator for.
// NOLINTBEGIN(readability-identifier-naming)
template <typename T> struct PixelAllocator {
    using value_type = T;
    PixelAllocator() = default;
    template <typename U> PixelAllocator(const PixelAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(AllocatePixelStore(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { ReleasePixelStore(p, n * sizeof(T)); }
    friend bool operator==(const PixelAllocator&, const PixelAllocator&) { return true; }
};
// NOLINTEND(readability-identifier-naming)

} // namespace imagesaver
