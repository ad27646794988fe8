#pragma once

// prepare's arguments and its run, without Qt: the tool's Qt-free front program runs them for
// the pictures and outputs the engine handles alone, and the full program runs them with Qt's
// decoders, caption fonts and writers plugged in (PrepareServices).

#include <CLI/CLI.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "pictures/Caption.h"
#include "platform/Bitmap.h"

namespace imagesaver {
class PictureDecoderRegistry;
}

namespace imagesaver::tool {

struct PrepareArguments {
    std::string picture;
    std::string size;
    int fit = 0;
    std::string color = "0";
    std::string previous;
    bool padToClient = false;
    std::string backdrop;
    int backdropMode = 1;
    bool randomPosition = false;
    std::optional<std::uint32_t> seed;
    std::string caption;
    int captionPosition = 1;
    int captionX = 0;
    int captionY = 0;
    TCaptionFont font;
    std::string fontColor = "0";
    bool noAutoRotate = false;
    std::string output;
};

// What prepare takes from Qt, when it is there.
struct PrepareServices {
    // The decoders pictures and backdrops are loaded with.
    const PictureDecoderRegistry* Decoders = nullptr;
    // Called once before a caption is drawn; returns the renderer, alive until the run ends.
    std::function<CaptionRenderer*()> StartCaptions;
    // Writes an output whose format the engine does not write (neither PNG nor PPM).
    std::function<void(const Bitmap& picture, const std::string& output)> WriteOther;
};

// The prepare sub-command with its options, filling a.
CLI::App* AddPrepareOptions(CLI::App& app, PrepareArguments& a);

// Whether the run needs more than the engine: a caption, a picture or backdrop that only Qt's
// plug-ins decode, an output format other than PNG and PPM.
bool PrepareNeedsQt(const PrepareArguments& a);

// Loads, prepares and writes the picture, and prints its size and image rectangle. Throws
// ToolError.
void RunPrepare(const PrepareArguments& a, const PrepareServices& services);

} // namespace imagesaver::tool
