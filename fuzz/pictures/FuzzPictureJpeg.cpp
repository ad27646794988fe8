// JPEG decoding (header, markers, EXIF orientation, reduced-scale and full decode) and the fit
// that follows, on arbitrary bytes.

#include <cstddef>
#include <cstdint>

#include "pictures/PictureLoader.h"
#include "pictures/PicturePreparation.h"

using namespace imagesaver;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PictureLoadOptions options;
    options.MaxPixels = 4'000'000; // keep each run fast; the limit check itself is what matters
    // Odd sizes ask for a reduced-scale decode, even ones decode at full scale.
    PictureControl control;
    control.Width = 96;
    control.Height = 64;
    if (size % 2) {
        options.FitWidth = control.Width;
        options.FitHeight = control.Height;
    }
    try {
        DecodedPicture p = DecodePictureData({data, size}, ".JPG", options);
        PicturePreparation prep;
        PreparePicture(p.Image, prep, control, p.FullSize);
    } catch (const PictureError&) {
    }
    return 0;
}
