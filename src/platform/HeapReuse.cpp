#include "platform/HeapReuse.h"

#include <malloc.h>

namespace imagesaver {

void KeepFrameMemoryForReuse() {
    // Setting either value turns off glibc's own adjustment of both, which raises them as it
    // sees large blocks freed; with it the frame benchmark still took hundreds of page faults a
    // 4K frame of the criss-cross and shred styles, with these values none.
    constexpr int kMapFromBytes = 32 << 20; // the largest value glibc's own adjustment reaches
    constexpr int kKeepFreeBytes = 64 << 20;
    mallopt(M_MMAP_THRESHOLD, kMapFromBytes);
    mallopt(M_TRIM_THRESHOLD, kKeepFreeBytes);
}

} // namespace imagesaver
