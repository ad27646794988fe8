/*
 * Implements the prepare subcommand. AddPrepareOptions binds the command-line options into a
 * PrepareArguments. PrepareNeedsQt decides from those arguments whether the built-in decoders and
 * writers are enough. RunPrepare parses sizes and colours, loads the optional backdrop and then
 * the picture, prepares the picture for the given screen, writes it and prints its geometry.
 * Whatever the engine lacks (decoders, a caption renderer, writers for other formats) comes in
 * through PrepareServices, and every failure leaves as ToolError. The command line must be parsed
 * before RunPrepare is called, because RunPrepare reads only the filled arguments.
 */
#include "tool/core/PrepareRun.h"

#include <cstdio>
#include <cstdlib>

#include "pictures/PictureDecoderRegistry.h"
#include "pictures/PictureFileWriter.h"
#include "pictures/PicturePreparation.h"
#include "platform/Random.h"
#include "tool/ToolCommand.h"

namespace imagesaver::tool {
namespace {

// Accepts exactly WIDTHxHEIGHT, with either lower or upper x. The trailing %c catches extra text:
// "640x480" gives 3 conversions and passes, while "640x480p" gives 4 and throws. Both sides must
// lie in 1..kMaxBitmapSide.
PictureSize ParseSize(const std::string& text, const char* option) {
    int w = 0, h = 0;
    char x = 0, extra = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') ||
        w < 1 || h < 1 || w > kMaxBitmapSide || h > kMaxBitmapSide)
        throw ToolError(std::string(option) + " wants WIDTHxHEIGHT, got \"" + text + "\"");
    return {w, h};
}

// Base 0 lets strtoul read decimal, 0x hex or leading-0 octal. The whole string must be consumed
// and the value must fit in 24 bits, so "0x123456" passes and "0x1000000" throws. The empty check
// is needed because strtoul would stop at once there and yield 0 with end at the terminator.
std::uint32_t ParseColor(const std::string& text, const char* option) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 0);
    if (text.empty() || *end != '\0' || value > 0xffffff)
        throw ToolError(std::string(option) + " wants a colour 0xBBGGRR, got \"" + text + "\"");
    return static_cast<std::uint32_t>(value);
}

// True when the built-in registry has a decoder for the file's upper-cased extension; as the catch
// shows, For throws PictureError when there is none.
bool BuiltIn(const std::string& file) {
    try {
        BuiltInPictureDecoders().For(UpperExtension(file));
        return true;
    } catch (const PictureError&) {
        return false;
    }
}

// Formats the engine knows go to WritePictureFile, with its errors rethrown as ToolError. Any
// other extension needs services.WriteOther, and without it the run fails.
void Write(const Bitmap& picture, const std::string& output, const PrepareServices& services) {
    const PictureFileFormat format = PictureFileFormatOf(output);
    if (format == PictureFileFormat::Other) {
        if (!services.WriteOther) throw ToolError("cannot write " + output + ": unknown format");
        services.WriteOther(picture, output);
        return;
    }
    try {
        WritePictureFile(picture, output, format);
    } catch (const PictureError& e) {
        throw ToolError(e.what());
    }
}

} // namespace

CLI::App* AddPrepareOptions(CLI::App& app, PrepareArguments& a) {
    auto* cmd = app.add_subcommand("prepare",
                                   "load a picture and prepare it for a screen, as the saver does");
    cmd->add_option("picture", a.picture, "picture file")->required();
    cmd->add_option("--size", a.size, "the screen (control) size, WIDTHxHEIGHT")->required();
    cmd->add_option("--fit", a.fit, "ImageSize: 0 shrink, 1 crop, 2 scale, other leave")
        ->check(CLI::Range(0, 255));
    cmd->add_option("--color", a.color, "background colour 0xBBGGRR");
    auto* previous =
        cmd->add_option("--previous", a.previous, "size WIDTHxHEIGHT of the previous picture");
    // --pad-to-client and --previous exclude each other.
    cmd->add_flag("--pad-to-client", a.padToClient, "pad to the screen, as the preview does")
        ->excludes(previous);
    auto* backdrop = cmd->add_option("--backdrop", a.backdrop, "backdrop picture file");
    // --backdrop-mode is accepted only together with --backdrop.
    cmd->add_option("--backdrop-mode", a.backdropMode, "1 tiled, 2 stretched")
        ->check(CLI::Range(1, 2))
        ->needs(backdrop);
    cmd->add_flag("--random-position", a.randomPosition, "place a smaller picture at random");
    cmd->add_option("--seed", a.seed, "seed of the random generator");
    cmd->add_option("--caption", a.caption, "caption text");
    cmd->add_option("--caption-position", a.captionPosition,
                    "1 below, 2 above, 3 bottom, 4 top, 5 at X, Y")
        ->check(CLI::Range(0, 255));
    cmd->add_option("--caption-x", a.captionX, "caption x for position 5");
    cmd->add_option("--caption-y", a.captionY, "caption y for position 5");
    cmd->add_option("--font", a.font.Name, "caption font face");
    cmd->add_option("--font-size", a.font.Size, "caption font size in points");
    cmd->add_option("--font-color", a.fontColor, "caption colour 0xBBGGRR");
    cmd->add_flag("--font-bold", a.font.Bold, "bold caption");
    cmd->add_flag("--font-italic", a.font.Italic, "italic caption");
    cmd->add_flag("--font-underline", a.font.Underline, "underlined caption");
    cmd->add_flag("--font-strikeout", a.font.StrikeOut, "struck-out caption");
    cmd->add_flag("--no-auto-rotate", a.noAutoRotate,
                  "show photos as stored, ignoring EXIF orientation");
    cmd->add_option("-o,--output", a.output,
                    "output picture (format by extension, e.g. .png, .bmp)")
        ->required();
    return cmd;
}

// Must agree with what RunPrepare demands. A caption needs StartCaptions and an Other output needs
// WriteOther, and the engine-only services have neither. A picture or backdrop whose extension the
// built-in registry lacks needs other decoders.
bool PrepareNeedsQt(const PrepareArguments& a) {
    return !a.caption.empty() || !BuiltIn(a.picture) ||
           (!a.backdrop.empty() && !BuiltIn(a.backdrop)) ||
           PictureFileFormatOf(a.output) == PictureFileFormat::Other;
}

void RunPrepare(const PrepareArguments& a, const PrepareServices& services) {
    const PictureSize size = ParseSize(a.size, "--size");
    PictureControl control;
    control.Width = size.Width;
    control.Height = size.Height;
    control.Color = ParseColor(a.color, "--color");
    control.AutoRotate = !a.noAutoRotate;

    PicturePreparation prep;
    prep.FitMode = static_cast<std::uint8_t>(a.fit);
    prep.PadToClient = a.padToClient;
    prep.RandomPosition = a.randomPosition;
    if (!a.previous.empty()) {
        const PictureSize previous = ParseSize(a.previous, "--previous");
        // The previous picture is only a size filled with the background colour: --previous
        // 320x200 gives a 320×200 bitmap of --color.
        prep.PreviousPicture = Bitmap(previous.Width, previous.Height, ColorToPixel(control.Color));
    }
    // Set before the backdrop is loaded, because that load copies control.Decoders into its
    // options.
    control.Decoders = services.Decoders;
    if (!a.backdrop.empty()) {
        PictureLoadOptions options;
        options.Color = control.Color;
        options.AutoRotate = control.AutoRotate;
        options.Decoders = control.Decoders;
        try {
            LoadPictureFile(prep.BackdropPicture, a.backdrop, options);
        } catch (const PictureError& e) {
            throw ToolError(std::string("backdrop: ") + e.what());
        }
        // Set only after the backdrop loaded without throwing.
        prep.BackdropMode = static_cast<std::uint8_t>(a.backdropMode);
    }
    if (!a.caption.empty()) {
        prep.CaptionText = a.caption;
        prep.CaptionPosition = static_cast<std::uint8_t>(a.captionPosition);
        prep.CaptionX = a.captionX;
        prep.CaptionY = a.captionY;
        prep.CaptionFont = a.font;
        prep.CaptionFont.Color = ParseColor(a.fontColor, "--font-color");
        // With engine-only services this throws, so a caption can only be drawn when a renderer
        // was plugged in.
        if (!services.StartCaptions) throw ToolError("captions need the desktop's fonts");
        control.Captions = services.StartCaptions();
    }
    // Seeded before the load and the preparation, so that a fixed --seed repeats any random
    // placement.
    if (a.seed)
        SetRandSeed(*a.seed);
    else
        Randomize();

    Bitmap picture;
    PictureSize full;
    try {
        // The returned full size of the file goes on to PreparePicture together with the loaded
        // bitmap.
        full = LoadPictureFile(picture, a.picture, LoadOptionsFor(prep, control));
    } catch (const PictureError& e) {
        throw ToolError(e.what());
    }
    // PreparePicture reports failure by returning false, not by throwing.
    if (!PreparePicture(picture, prep, control, full))
        throw ToolError(a.picture +
                        ": the picture could not be prepared (too large for the limits?)");

    Write(picture, a.output, services);
    // Printed only after the file is written, e.g. "size 640x480" and then "image-rect L T R B".
    std::printf("size %dx%d\n", picture.Width(), picture.Height());
    std::printf("image-rect %d %d %d %d\n", prep.ImageRect.Left, prep.ImageRect.Top,
                prep.ImageRect.Right, prep.ImageRect.Bottom);
}

} // namespace imagesaver::tool
