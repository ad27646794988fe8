#include "platform/PixelStore.h"

#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>

// Large stores are mapped directly rather than taken from the heap: they come back to the
// system whole when the picture goes, and their alignment costs no memory, since the unaligned
// ends of the mapping are unmapped again.

namespace imagesaver::pixel_store {

namespace {
// Under AddressSanitizer every store stays on the heap, where its bounds are checked.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMapLarge = false;
#else
constexpr bool kMapLarge = true;
#endif

bool Mapped(std::size_t bytes) {
    return kMapLarge && bytes >= kHugeThreshold;
}

std::size_t Rounded(std::size_t bytes) {
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}
} // namespace

void* Allocate(std::size_t bytes) {
    if (!Mapped(bytes)) {
        if (void* p = std::malloc(bytes == 0 ? 1 : bytes)) return p;
        throw std::bad_alloc();
    }
    const std::size_t size = Rounded(bytes);
    if (size < bytes || size + kHugePage < size) throw std::bad_alloc();
    void* mapped =
        mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start) munmap(mapped, aligned - start);
    const std::uintptr_t tail = aligned + size;
    const std::uintptr_t end = start + size + kHugePage;
    if (end > tail) munmap(reinterpret_cast<void*>(tail), end - tail);
    // Advice only: where huge pages are off or scarce the store works in small pages.
    madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

void Release(void* p, std::size_t bytes) noexcept {
    if (p == nullptr) return;
    if (!Mapped(bytes))
        std::free(p);
    else
        munmap(p, Rounded(bytes));
}

} // namespace imagesaver::pixel_store
