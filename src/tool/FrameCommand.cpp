// imagesaver-tool frame: one frame of a transition, exactly as the control composes it, so an
// author or a test can look at any style at any progress without running the saver.

#include <cstdint>
#include <memory>
#include <string>

#include "tool/FrameImages.h"
#include "tool/ToolCommand.h"

namespace imagesaver::tool {
namespace {

// The command-line parser fills these fields before the callback runs; when their options are
// absent, step keeps 4 and seed keeps 0.
struct FrameOptions {
    std::string from, to, output;
    int style = 0, progress = 0, step = 4;
    std::uint32_t seed = 0;
};

// Reads both pictures with the saver's loader, rejects differing sizes with a ToolError that names
// both sizes (for example 640x480 against 800x600), then composes the frame and writes it as a
// PNG.
void Run(const FrameOptions& o) {
    const Bitmap from = ReadPicture(o.from);
    const Bitmap to = ReadPicture(o.to);
    if (from.Width() != to.Width() || from.Height() != to.Height())
        throw ToolError("--from is " + std::to_string(from.Width()) + "x" +
                        std::to_string(from.Height()) + " but --to is " +
                        std::to_string(to.Width()) + "x" + std::to_string(to.Height()) +
                        ": the two pictures must have the same size");
    WritePng(ImageFromBitmap(ComposeFrame(from, to, o.style, o.step, o.progress, o.seed)),
             o.output);
}

} // namespace

void AddFrameCommand(CLI::App& app) {
    // The options live in a shared_ptr that the callback captures, so the fields bound to the
    // parser stay valid after AddFrameCommand returns.
    auto options = std::make_shared<FrameOptions>();
    auto* cmd = app.add_subcommand("frame", "compose one frame of a transition into a PNG");
    AddPictureOptions(*cmd, options->from, options->to);
    // Style 0 is accepted and means no effect; CLI::Range rejects anything above kEffectCount
    // before Run is reached.
    cmd->add_option("--style", options->style,
                    "effect number, 0 (none) to " + std::to_string(kEffectCount))
        ->required()
        ->check(CLI::Range(0, kEffectCount));
    cmd->add_option("--progress", options->progress, "progress in percent, 0 to 100")
        ->required()
        ->check(CLI::Range(0, 100));
    cmd->add_option("--step", options->step, "progress step per frame, 1 to 100 (default 4)")
        ->check(CLI::Range(1, 100));
    cmd->add_option("--seed", options->seed, "seed of the random generator (default 0)");
    cmd->add_option("-o,--output", options->output, "PNG file to write")->required();
    cmd->callback([options] { Run(*options); });
}

} // namespace imagesaver::tool
