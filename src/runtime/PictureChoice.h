#pragma once

// Which picture of the list comes next, by "ImageSequence".

#include <cstdint>

namespace imagesaver {

// current is the index shown last (−1 before the first), count the list's length. Sequence 1
// draws at random from the process-wide generator, redrawing (at most 300 times) while the draw
// repeats the current picture; any other sequence walks the list in order and wraps (with 2 the
// list was shuffled at start). An empty list keeps current.
int NextPictureIndex(int current, int count, std::uint8_t imageSequence);

} // namespace imagesaver
