// render: runs a saver's whole slideshow (the driver's picture order, captions, loading and
// effect draws, as its settings file says) on a virtual clock, for as many transitions as asked,
// and writes the last frame of each transition when asked. It is the soak test of the engine:
// it reports the process's memory after the warm-up and at the end, so a leak per transition
// shows without a screen or real time.

#include "pictures/qt/QtPictureDecoder.h"
#include "platform/Random.h"
#include "settings/MediaLists.h"
#include "settings/Settings.h"
#include "tool/OffscreenFonts.h"
#include "tool/SaverSettings.h"
#include "tool/ScreenSize.h"
#include "tool/ToolCommand.h"
#include "tool/VirtualSlideshow.h"

#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace imagesaver::tool {
namespace {

struct RenderArguments {
    std::string settings;
    std::string size;
    int transitions = 0;
    std::string out;
    std::optional<int> step;
    std::optional<std::uint32_t> seed;
    int warmup = 200;
};

// Resident and peak resident memory of this process in KiB (Linux /proc); 0 when unknown.
struct Memory {
    long residentKb = 0;
    long peakKb = 0;
};

Memory ReadMemory() {
    Memory m;
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:" && status >> value)
            m.residentKb = value;
        else if (key == "VmHWM:" && status >> value)
            m.peakKb = value;
        status.ignore(4096, '\n');
    }
    return m;
}

void WriteFrame(const Bitmap& frame, const std::filesystem::path& folder, int number) {
    char name[40];
    std::snprintf(name, sizeof name, "transition-%05d.png", number);
    // Format_RGB32 has the engine's pixel layout: the image wraps the frame without a copy.
    const QImage image(reinterpret_cast<const uchar*>(frame.Data()), frame.Width(), frame.Height(),
                       frame.Width() * 4, QImage::Format_RGB32);
    const std::string file = (folder / name).string();
    if (!image.save(QString::fromStdString(file), "PNG")) throw ToolError("cannot write " + file);
}

void Run(const RenderArguments& a) {
    const auto [width, height] = ParseScreenSize(a.size);
    std::filesystem::path out;
    if (!a.out.empty()) {
        out = a.out;
        std::error_code error;
        std::filesystem::create_directories(out, error);
        if (!std::filesystem::is_directory(out)) throw ToolError("cannot make the folder " + a.out);
    }
    const auto app = StartFonts();
    LoadSaverSettings(a.settings);
    if (a.seed) {
        // The draws from here on, and the shuffled order, follow the seed instead of the clock.
        SetRandSeed(*a.seed);
        if (Settings.ImageSequence == 2) {
            ReadMediaList("Pictures", Settings.PictureList);
            ShuffleList(Settings.PictureList);
        }
    }

    VirtualSlideshow show(width, height, a.step);
    Memory warm;
    long frames = 0;
    int done = 0;
    bool goesOn = true;
    while (done < a.transitions && goesOn) {
        goesOn = show.Tick();
        ++done;
        frames += show.Paints();
        if (!out.empty()) WriteFrame(show.Frame(), out, done);
        if (done == a.warmup) warm = ReadMemory();
    }
    const Memory end = ReadMemory();
    std::cout << "transitions " << done << "\n"
              << "frames " << frames << "\n"
              << "virtual-ms " << show.Now() << "\n";
    if (done >= a.warmup && warm.residentKb > 0)
        std::cout << "rss-kb-after-warmup " << warm.residentKb << "\n"
                  << "rss-kb-peak-after-warmup " << warm.peakKb << "\n";
    std::cout << "rss-kb-end " << end.residentKb << "\n"
              << "rss-kb-peak " << end.peakKb << "\n";
    if (!goesOn && done < a.transitions)
        std::cout << "stopped: the show would not go on (no pictures, or \"ImageInterval\" 0)\n";
    std::cout.flush();
    if (!std::cout) throw ToolError("cannot write the output");
}

} // namespace

void AddRenderCommand(CLI::App& app) {
    auto args = std::make_shared<RenderArguments>();
    auto* cmd = app.add_subcommand(
        "render", "run a saver's slideshow on a virtual clock for N transitions, as the saver "
                  "would show it, and report its memory");
    cmd->add_option("SETTINGS", args->settings,
                    "the saver's .002 settings file (its folder is taken as the saver's)")
        ->required();
    cmd->add_option("--size", args->size, "WIDTHxHEIGHT of the screen")->required();
    cmd->add_option("--transitions", args->transitions, "how many transitions to run")
        ->required()
        ->check(CLI::Range(1, 100000000));
    cmd->add_option("--out", args->out,
                    "a folder for the last frame of each transition (transition-NNNNN.png)");
    cmd->add_option("--step", args->step,
                    "progress per frame in percent, instead of the pace \"EffectSpeed2\" sets")
        ->check(CLI::Range(1, 100));
    cmd->add_option("--seed", args->seed,
                    "seed of every random draw (order, effects, positions); default the clock");
    cmd->add_option("--warmup", args->warmup,
                    "the transition after which memory is sampled (default 200)")
        ->check(CLI::Range(1, 100000000));
    cmd->callback([args] { Run(*args); });
}

} // namespace imagesaver::tool
