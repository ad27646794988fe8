// GIF first-image decoding on arbitrary bytes.

#include <cstddef>
#include <cstdint>

#include "pictures/PictureLoader.h"

using namespace imagesaver;

// Only PictureError is caught, so any other exception escapes to the fuzzer and is reported as a
// finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PictureLoadOptions options;
    // The same pixel limit as the other picture fuzzers.
    options.MaxPixels = 4'000'000;
    try {
        DecodePictureData({data, size}, ".GIF", options);
    } catch (const PictureError&) {
    }
    return 0;
}
