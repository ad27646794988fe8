#include "platform/PixelStore.h"

#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>

// Large stores are mapped directly rather than taken from the heap: they go back to the system
// whole when the picture goes, and their alignment costs no memory, since the unaligned ends of
// the mapping are unmapped again.

namespace imagesaver {

namespace {

// Under AddressSanitizer every store stays on the heap, where its bounds are checked.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMapLarge = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMapLarge = false;
#else
constexpr bool kMapLarge = true;
#endif
#else
constexpr bool kMapLarge = true;
#endif

bool Mapped(std::size_t bytes) {
    return kMapLarge && bytes >= kMappedStoreBytes;
}

std::size_t Rounded(std::size_t bytes) {
    return (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
}

} // namespace

void* AllocatePixelStore(std::size_t bytes) {
    if (!Mapped(bytes)) {
        if (void* p = std::malloc(bytes == 0 ? 1 : bytes)) return p;
        throw std::bad_alloc();
    }
    const std::size_t size = Rounded(bytes);
    if (size < bytes || size + kHugePageBytes < size) throw std::bad_alloc();
    void* mapped = mmap(nullptr, size + kHugePageBytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    char* const start = static_cast<char*>(mapped);
    const std::size_t misalign = reinterpret_cast<std::uintptr_t>(start) % kHugePageBytes;
    const std::size_t head = misalign == 0 ? 0 : kHugePageBytes - misalign;
    char* const aligned = start + head;
    if (head > 0) munmap(start, head);
    if (head < kHugePageBytes) munmap(aligned + size, kHugePageBytes - head);
    // Advice only: where huge pages are off or scarce the store works in small pages.
    madvise(aligned, size, MADV_HUGEPAGE);
    return aligned;
}

void ReleasePixelStore(void* p, std::size_t bytes) noexcept {
    if (p == nullptr) return;
    if (Mapped(bytes))
        munmap(p, Rounded(bytes));
    else
        std::free(p);
}

} // namespace imagesaver
