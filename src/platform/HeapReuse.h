#pragma once

// Every frame of a region style builds a region of up to a few megabytes and frees the one
// before it. Left to itself, glibc maps blocks of that size on their own and unmaps them when
// they are freed, or trims the freed top of the heap back to the system, so the next frame's
// blocks are faulted in page by page again: the criss-cross region of style 99 at 4K took some
// 1,200 page faults a frame and three times as long to build. KeepFrameMemoryForReuse, called
// once at start before any other thread runs, keeps blocks below a 4K frame's size on the heap
// and a few frames' worth of freed heap for reuse. Pictures of 4 MB and more are not affected:
// their stores are mapped on their own (PixelStore.h).

namespace imagesaver {

void KeepFrameMemoryForReuse();

} // namespace imagesaver
