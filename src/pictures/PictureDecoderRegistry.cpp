/*
 * Builds the built-in decoder list and looks entries up by extension. For scans from the newest
 * entry back, so a later Add for the same extension overrides an earlier one. Only when no entry
 * names the extension does it fall back to the newest entry with no extensions.
 */
#include "pictures/PictureDecoderRegistry.h"

#include "pictures/GifDecoder.h"
#include "pictures/JpegDecoder.h"

#include <algorithm>
#include <cstring>

namespace imagesaver {

namespace {

bool StartsWith(std::span<const std::uint8_t> head, const char* bytes, std::size_t size) {
    return head.size() >= size && std::memcmp(head.data(), bytes, size) == 0;
}

[[noreturn]] DecodedPicture NoMetafiles(PictureInput&, const std::string&,
                                        const PictureLoadOptions&) {
    throw PictureError("metafile pictures (WMF, EMF) cannot be shown on this system");
}

} // namespace

PictureDecoderRegistry::PictureDecoderRegistry() {
    Add({"JPEG",
         {".JPG", ".JPEG"},
         [](auto head) { return StartsWith(head, "\xFF\xD8\xFF", 3); },
         DecodeJpeg});
    Add({"GIF", {".GIF"}, [](auto head) { return StartsWith(head, "GIF8", 4); }, DecodeGif});
    // Sniff is null, so the metafile entry throws its own message whatever the content is.
    Add({"metafile", {".WMF", ".EMF"}, nullptr, NoMetafiles});
}

PictureDecoderRegistry& PictureDecoderRegistry::Add(PictureDecoderEntry entry) {
    entries_.push_back(std::move(entry));
    return *this;
}

const PictureDecoderEntry& PictureDecoderRegistry::For(const std::string& extension) const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (std::find(it->Extensions.begin(), it->Extensions.end(), extension) !=
            it->Extensions.end())
            return *it;
    // None of the built-in entries has an empty list, so with the default registry an unlisted
    // extension such as ".PNG" reaches the throw.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->Extensions.empty()) return *it;
    throw PictureError("no picture format is registered for the extension \"" + extension + "\"");
}

const PictureDecoderRegistry& BuiltInPictureDecoders() {
    static const PictureDecoderRegistry registry;
    return registry;
}

} // namespace imagesaver
