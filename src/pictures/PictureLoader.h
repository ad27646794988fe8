#pragma once

// LoadPictureFile: turns a picture file into a bitmap, choosing the decoder by the file name's
// extension (compared in upper case). The decoders come from a PictureDecoderRegistry that the
// caller owns and passes in the options: JPEG and GIF are built in; the front end adds the
// desktop's picture formats for every other extension.
//
// Every load is bounded: files only up to kMaxPictureFileBytes and only regular files, pictures
// up to kMaxBitmapPixels, and everything a load allocates up to options.MaxBytes
// (kMaxPictureLoadBytes); a load that would need more is refused before it allocates. A load can
// be abandoned from another thread through options.Cancel.

#include "platform/Bitmap.h"
#include "platform/Limits.h"

#include <atomic>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace imagesaver {

class PictureDecoderRegistry;

// A picture that could not be loaded; what() names the file and the reason.
struct PictureError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The load was abandoned because options.Cancel was set.
struct PictureLoadCancelled : PictureError {
    using PictureError::PictureError;
};

struct PictureSize {
    int Width = 0;
    int Height = 0;
    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

struct PictureLoadOptions {
    // The control's Color (0x00BBGGRR): what shows behind transparent parts of flattened
    // pictures and of GIF frames.
    std::uint32_t Color = 0;
    // Show photos upright by their EXIF orientation tag (setting "AutoRotate").
    bool AutoRotate = true;
    // The fit the picture is loaded for (control size and FitMode). When the fit will shrink
    // the picture (modes 0 and 2), a JPEG is decoded at the smallest DCT scale that still
    // covers the fitted size and comes back at the fitted size; when it will crop (mode 1), a
    // JPEG comes back as the visible part only. 0 × 0 decodes at full size.
    int FitWidth = 0;
    int FitHeight = 0;
    int FitMode = 0;
    // Pictures whose full size has more pixels than this are refused before decoding.
    std::int64_t MaxPixels = kMaxBitmapPixels;
    // What the load may allocate in all (decoder, bitmap, copies); beyond it the load is refused.
    std::int64_t MaxBytes = kMaxPictureLoadBytes;
    // The decoders to choose from; null means the built-in ones (JPEG and GIF) only.
    const PictureDecoderRegistry* Decoders = nullptr;
    // When set and it becomes true, the load stops soon (between scans or groups of rows) and
    // throws PictureLoadCancelled. Another thread may set it at any time.
    const std::atomic<bool>* Cancel = nullptr;
};

// What a decoder hands back.
struct DecodedPicture {
    Bitmap Image; // 0xAARRGGBB (non-premultiplied) when HasAlpha, else opaque
    bool HasAlpha = false;
    PictureSize FullSize; // the picture's size at full scale, upright
};

// The extension of a file name, dot included, in upper case ("" without one). The file-name part
// follows the last '\', '/' or ':'.
std::string UpperExtension(const std::string& fileName);

// Loads fileName into target (target takes its size and pixels; on failure target is left as it
// was) and returns the picture's full size, which differs from target's size only when a JPEG
// came back already fitted (see FitWidth). Throws PictureError with the file name and reason.
PictureSize LoadPictureFile(Bitmap& target, const std::string& fileName,
                            const PictureLoadOptions& options);

// The same for bytes already in memory (an unscrambled picture); the decoder is chosen by
// extension (".JPG"), the extension of the file the bytes came from. name is used in messages.
PictureSize LoadPictureData(Bitmap& target, std::span<const std::uint8_t> data,
                            const std::string& extension, const std::string& name,
                            const PictureLoadOptions& options);

// Decodes bytes as if read from a file with the given extension, without flattening (the
// fuzzers and tests use it).
DecodedPicture DecodePictureData(std::span<const std::uint8_t> data, const std::string& extension,
                                 const PictureLoadOptions& options);

// FlattenPicture: every pixel composed over color (0x00BBGGRR) and made opaque. The loader
// flattens every picture but those named .JPG, .JPEG, .GIF and .BMP, which are only made opaque.
void FlattenPicture(DecodedPicture& picture, std::uint32_t color);

// The message for a load that needs more memory than options.MaxBytes allows.
[[noreturn]] void ThrowOverBudget(std::int64_t needed, std::int64_t limit);

} // namespace imagesaver
