/*
 * Drives a load from input to finished bitmap. Load opens the input through a callback. Decode
 * then picks the registry entry for the extension, checks the first bytes and cancellation, runs
 * the decoder and fills in FullSize. Finally the pixels are either blended onto a background
 * colour or only made opaque. Each PictureError, cancellation, out-of-memory or length error
 * leaves prefixed with the file or picture name.
 */
#include "pictures/PictureLoader.h"

#include "pictures/PictureDecoderRegistry.h"
#include "pictures/PictureInput.h"
#include "platform/TextUtilities.h"

#include <cstring>
#include <new>
#include <string_view>

namespace imagesaver {

namespace {

// Only to say what a mislabelled file really is.
struct KnownSignature {
    const char* Name;
    const char* Bytes;
    std::size_t Size;
};
// Checked in order, and the first entry whose bytes start the data names it; data shorter than an
// entry never matches that entry.
constexpr KnownSignature kKnown[] = {
    {"JPEG", "\xFF\xD8\xFF", 3},
    {"GIF", "GIF8", 4},
    {"PNG", "\x89PNG", 4},
    {"BMP", "BM", 2},
    {"TIFF", "II*\0", 4},
    {"TIFF", "MM\0*", 4},
    {"WebP or another RIFF file", "RIFF", 4},
    {"ICO", "\0\0\1\0", 4},
};

std::string WhatItLooksLike(std::span<const std::uint8_t> data) {
    for (const auto& k : kKnown)
        if (data.size() >= k.Size && std::memcmp(data.data(), k.Bytes, k.Size) == 0)
            return std::string(" (the content looks like ") + k.Name + ")";
    return {};
}

// A null Decoders pointer selects the shared built-in registry.
const PictureDecoderRegistry& RegistryOf(const PictureLoadOptions& options) {
    return options.Decoders ? *options.Decoders : BuiltInPictureDecoders();
}

DecodedPicture Decode(PictureInput& input, const std::string& extension,
                      const PictureLoadOptions& options) {
    // For runs first, so an unknown extension is reported before an empty or mislabelled file.
    const PictureDecoderEntry& decoder = RegistryOf(options).For(extension);
    if (input.Size() == 0) throw PictureError("empty file");
    if (decoder.Sniff && !decoder.Sniff(input.Head()))
        throw PictureError("not a " + decoder.Name + " file" + WhatItLooksLike(input.Head()));
    if (CancelRequested(options.Cancel)) throw PictureLoadCancelled("loading abandoned");
    DecodedPicture picture = decoder.Create(input, extension, options);
    if (picture.Image.Empty()) throw PictureError("the picture has no pixels");
    // A decoder that reports no full size gets the decoded bitmap's size, so a 640 × 480 image
    // with FullSize 0 × 0 reports 640 × 480.
    if (picture.FullSize.Width <= 0 || picture.FullSize.Height <= 0)
        picture.FullSize = {picture.Image.Width(), picture.Image.Height()};
    return picture;
}

// JPEG, GIF and BMP keep their own colours and only lose alpha. Every other extension, including
// unknown and empty ones, is blended onto options.Color.
bool IsFlattened(const std::string& extension) {
    return extension != ".JPG" && extension != ".JPEG" && extension != ".GIF" &&
           extension != ".BMP";
}

template <class Open>
PictureSize Load(Bitmap& target, const std::string& extension, const std::string& name,
                 const PictureLoadOptions& options, Open open) {
    try {
        PictureInput input = open();
        DecodedPicture picture = Decode(input, extension, options);
        if (IsFlattened(extension)) {
            FlattenPicture(picture, options.Color);
        } else if (picture.HasAlpha) {
            // A bitmap keeps its colours as they are; only the alpha byte goes.
            Pixel* p = picture.Image.Data();
            const std::size_t n =
                static_cast<std::size_t>(picture.Image.Width()) * picture.Image.Height();
            // ORing kOpaque leaves the colour bytes as decoded, unlike FlattenPicture, which
            // scales them by alpha.
            for (std::size_t i = 0; i < n; ++i) p[i] |= kOpaque;
        }
        target = std::move(picture.Image);
        return picture.FullSize;
    } catch (const PictureLoadCancelled& e) {
        throw PictureLoadCancelled(name + ": " + e.what());
    } catch (const PictureError& e) {
        throw PictureError(name + ": " + e.what());
    } catch (const std::bad_alloc&) {
        throw PictureError(name + ": not enough memory for the picture");
    } catch (const std::length_error&) {
        throw PictureError(name + ": the picture is larger than the limit");
    }
}

} // namespace

std::string UpperExtension(const std::string& fileName) {
    const std::size_t nameStart = fileName.find_last_of("\\/:");
    const std::size_t dot = fileName.rfind('.');
    // A dot before the last separator belongs to a folder: "a.b/c" gives an empty extension, while
    // "c.jpg" gives ".JPG".
    if (dot == std::string::npos || (nameStart != std::string::npos && dot < nameStart)) return {};
    return AsciiUpperCase(std::string_view(fileName).substr(dot));
}

void ThrowOverBudget(std::int64_t needed, std::int64_t limit) {
    constexpr std::int64_t kMB = 1024 * 1024;
    // The needed size rounds up and the limit rounds down to whole MB, so 10.5 MB needed against
    // an 8 MB limit reads "11 MB" and "8 MB".
    throw PictureError("decoding it needs " + std::to_string((needed + kMB - 1) / kMB) +
                       " MB, more than the " + std::to_string(limit / kMB) +
                       " MB a picture may use");
}

DecodedPicture DecodePictureData(std::span<const std::uint8_t> data, const std::string& extension,
                                 const PictureLoadOptions& options) {
    PictureInput input = PictureInput::FromMemory(data);
    return Decode(input, extension, options);
}

PictureSize LoadPictureFile(Bitmap& target, const std::string& fileName,
                            const PictureLoadOptions& options) {
    const std::string extension = UpperExtension(fileName);
    return Load(target, extension, fileName, options, [&] {
        RegistryOf(options).For(extension); // an unknown extension fails before the file is opened
        return PictureInput::OpenFile(fileName);
    });
}

PictureSize LoadPictureData(Bitmap& target, std::span<const std::uint8_t> data,
                            const std::string& extension, const std::string& name,
                            const PictureLoadOptions& options) {
    // There is no pre-check here, because Decode's own For call reports an unknown extension.
    return Load(target, extension, name, options, [&] { return PictureInput::FromMemory(data); });
}

void FlattenPicture(DecodedPicture& picture, std::uint32_t color) {
    if (!picture.HasAlpha) return; // decoders hand back opaque pixels then
    Pixel* p = picture.Image.Data();
    const std::size_t n = static_cast<std::size_t>(picture.Image.Width()) * picture.Image.Height();
    const Pixel bg = ColorToPixel(color);
    // The background is split into red, green and blue bytes, matching the shifts 16, 8 and 0
    // below.
    const unsigned bgc[3] = {(bg >> 16) & 0xffu, (bg >> 8) & 0xffu, bg & 0xffu};
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned a = p[i] >> 24, inv = 255 - a;
        Pixel out = kOpaque;
        for (int c = 0; c < 3; ++c) {
            const unsigned shift = 16 - 8 * c;
            // A rounded blend: colour 200 at alpha 128 over background 0 gives v = 25600, and
            // (25600 + 127) / 255 = 100. Alpha 255 keeps the colour exactly, and alpha 0 gives the
            // background.
            const unsigned v = ((p[i] >> shift) & 0xffu) * a + bgc[c] * inv;
            out |= ((v + 127) / 255) << shift;
        }
        p[i] = out;
    }
    // Cleared so that a second call returns at once instead of blending again.
    picture.HasAlpha = false;
}

} // namespace imagesaver
