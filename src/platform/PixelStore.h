#pragma once

// The allocator behind every bitmap's pixels. A frame-sized picture is tens of megabytes; in
// ordinary 4 KB pages every row of a 4K frame lies in a page of its own, so a frame that copies
// narrow spans down the picture (the reveals, the shreds) takes a TLB miss on each of its three
// pictures at every row, and allocating one takes thousands of page faults. Large stores are
// therefore aligned to 2 MB and offered to the kernel for transparent huge pages; small ones
// come from the ordinary heap.

#include <cstddef>
#include <new>

namespace imagesaver {

namespace pixel_store {
inline constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Below this a store stays on the heap: a huge page would waste more than it saves.
inline constexpr std::size_t kHugeThreshold = std::size_t{4} << 20;
void* Allocate(std::size_t bytes);
void Release(void* p, std::size_t bytes) noexcept;
} // namespace pixel_store

template <typename T> struct PixelAllocator {
    using value_type = T;
    PixelAllocator() = default;
    template <typename U> PixelAllocator(const PixelAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(pixel_store::Allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { pixel_store::Release(p, n * sizeof(T)); }
    friend bool operator==(const PixelAllocator&, const PixelAllocator&) { return true; }
};

} // namespace imagesaver
