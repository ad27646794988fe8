#pragma once

// LoadPictureFile: turns a picture file into a bitmap, choosing the decoder by the file name's
// extension (compared in upper case). JPEG and GIF are decoded here; every other extension goes
// to the fallback decoder the front end registers at start (the desktop's picture formats).
// Decoders are a table of {extensions, signature, decode}, so the front end and the tests add
// entries without touching this file.

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Limits.h"

namespace imagesaver {

// A picture that could not be loaded; what() names the file and the reason.
struct PictureError : std::runtime_error {
    using std::runtime_error::runtime_error;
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
    // the picture, a JPEG is decoded at the smallest DCT scale that still covers the fitted
    // size, and may come back already at the fitted size. 0 × 0 decodes at full size.
    int FitWidth = 0;
    int FitHeight = 0;
    int FitMode = 0;
    // Pictures whose full size has more pixels than this are refused before decoding.
    std::int64_t MaxPixels = kMaxBitmapPixels;
};

// What a decoder hands back.
struct DecodedPicture {
    Bitmap Image;             // 0xAARRGGBB (non-premultiplied) when HasAlpha, else opaque
    bool HasAlpha = false;
    PictureSize FullSize;     // the picture's size at full scale, upright
};

using PictureDecodeFunction =
    std::function<DecodedPicture(std::span<const std::uint8_t> data, const std::string& extension,
                                 const PictureLoadOptions& options)>;
using PictureFileDecodeFunction =
    std::function<DecodedPicture(const std::string& fileName, const std::string& extension,
                                 const PictureLoadOptions& options)>;

struct PictureDecoder {
    std::string Name;                     // "JPEG", "GIF", ...: used in error messages
    std::vector<std::string> Extensions;  // upper case with the dot; empty = every other extension
    std::vector<std::uint8_t> Signature;  // leading bytes of a well-formed file (for messages)
    PictureDecodeFunction Decode;         // throws PictureError (without the file name)
    // Optional: decodes straight from the file, so a large file is never copied into memory.
    // LoadPictureFile uses it when present, after checking the signature.
    PictureFileDecodeFunction DecodeFile;
};

// The decoder table. JPEG and GIF are there from the start.
std::vector<PictureDecoder>& PictureDecoders();
// Adds a decoder; a later entry for the same extension (or a later fallback) wins.
void RegisterPictureDecoder(PictureDecoder decoder);

// The extension of a file name, dot included, in upper case ("" without one). The file-name part
// follows the last '\', '/' or ':'.
std::string UpperExtension(const std::string& fileName);

// Loads fileName into target (target takes its size and pixels; on failure target is left as it
// was) and returns the picture's full size, which differs from target's size only after a
// reduced-scale JPEG decode. Throws PictureError with the reason.
PictureSize LoadPictureFile(Bitmap& target, const std::string& fileName,
                            const PictureLoadOptions& options);

// Decodes bytes as if read from a file with the given extension (the fuzzers and tests use it).
DecodedPicture DecodePictureData(std::span<const std::uint8_t> data, const std::string& extension,
                                 const PictureLoadOptions& options);

// FlattenPicture: every pixel composed over color (0x00BBGGRR) and made opaque. LoadPictureFile
// flattens every picture but those named .JPG, .JPEG, .GIF and .BMP, which are only made opaque.
void FlattenPicture(DecodedPicture& picture, std::uint32_t color);

} // namespace imagesaver
