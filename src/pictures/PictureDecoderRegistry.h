#pragma once

// The decoders a loader chooses from, owned by whoever loads pictures (the control, the tool,
// the tests) and passed in PictureLoadOptions. Each entry is {sniff, create}: Sniff tells from
// a file's first bytes whether it is that format (for a clear message when a file's name and
// content disagree), Create decodes it. The extension chooses the entry; the last entry for an
// extension wins, and an entry without extensions takes every extension no other entry names.

#include "pictures/PictureInput.h"
#include "pictures/PictureLoader.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace imagesaver {

struct PictureDecoderEntry {
    std::string Name;                    // "JPEG", "GIF", ...: used in error messages
    std::vector<std::string> Extensions; // upper case with the dot; empty = every other extension
    // True when head (the file's first bytes, up to 16) can start this format; null accepts
    // anything (the decoder checks for itself).
    std::function<bool(std::span<const std::uint8_t> head)> Sniff;
    // Decodes the input; throws PictureError (without the file name).
    std::function<DecodedPicture(PictureInput& input, const std::string& extension,
                                 const PictureLoadOptions& options)>
        Create;
};

class PictureDecoderRegistry {
public:
    // The built-in decoders: JPEG, GIF, and a refusal for metafiles.
    PictureDecoderRegistry();

    PictureDecoderRegistry& Add(PictureDecoderEntry entry);
    // The entry for an extension (".PNG"); throws PictureError when there is none.
    const PictureDecoderEntry& For(const std::string& extension) const;
    const std::vector<PictureDecoderEntry>& Entries() const { return entries_; }

private:
    std::vector<PictureDecoderEntry> entries_;
};

// The built-in registry, for callers that pass no registry.
const PictureDecoderRegistry& BuiltInPictureDecoders();

} // namespace imagesaver
