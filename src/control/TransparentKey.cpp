#include "control/TransparentKey.h"

namespace imagesaver {

void KeyOutColor(const Pixel* src, std::uint32_t* dst, std::size_t count, Pixel key) {
    const std::uint32_t rgb = key & 0x00ffffffu;
    // Branch-free, so that it vectorizes: a whole 4K frame is keyed in a few milliseconds.
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = src[i];
        const std::uint32_t keep = (p & 0x00ffffffu) == rgb ? 0u : 0xffffffffu;
        dst[i] = (p | kOpaque) & keep;
    }
}

} // namespace imagesaver
