#include "runtime/PictureChoice.h"

#include "platform/Random.h"

namespace imagesaver {

int NextPictureIndex(int current, int count, std::uint8_t imageSequence) {
    if (count < 1) return current;
    if (imageSequence == 1) {
        int i = Random(count);
        // Bounded so that a generator stuck on one value cannot hang the show.
        for (int redraws = 0; i == current && count >= 2 && redraws < 300; ++redraws)
            i = Random(count);
        return i;
    }
    return (current >= 0 && current < count - 1) ? current + 1 : 0;
}

} // namespace imagesaver
