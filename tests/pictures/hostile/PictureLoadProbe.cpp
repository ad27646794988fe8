// Loads one picture the way the saver does and reports what it cost, so the hostile-file test
// can run each case in a process of its own and read that process's peak memory.
//
//   picture_load_probe MODE FILE FIT [CANCEL_MS]
//     MODE  file       LoadPictureFile and the preparation steps, as a listed picture
//           scrambled  ReadScrambledPicture, then the same from memory ("ImageEncrypt")
//           backdrop   LoadPictureFile, then kept at the size shown stretched
//     FIT   the FitMode ("ImageSize") for a 1920 × 1080 control
//     CANCEL_MS  set the load's cancel flag after this many milliseconds
//
// Prints one line: "shown W H" or "refused REASON", then "ms N", "peak_mb N" (the growth of
// the peak resident size over the probe's own before loading) and "kept_mb N" (resident size
// after the load, over the same base).

#include "pictures/PicturePreparation.h"
#include "pictures/ScrambledPicture.h"
#include "pictures/qt/QtPictureDecoder.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace imagesaver;

namespace {

long StatusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s file|scrambled|backdrop FILE FIT [CANCEL_MS]\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1], file = argv[2];
    PicturePreparation prep;
    prep.FitMode = static_cast<std::uint8_t>(std::stoi(argv[3]));
    std::atomic<bool> cancel{false};
    PictureControl control;
    control.Width = 1920;
    control.Height = 1080;
    control.Decoders = &DesktopPictureDecoders();
    control.Cancel = &cancel;
    const long baseKb = StatusKb("VmRSS");

    std::thread canceller;
    if (argc > 4) {
        const int ms = std::stoi(argv[4]);
        canceller = std::thread([&cancel, ms] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            cancel = true;
        });
    }
    const auto start = std::chrono::steady_clock::now();
    std::string outcome;
    Bitmap picture;
    try {
        const PictureLoadOptions options = LoadOptionsFor(prep, control);
        if (mode == "scrambled") {
            std::vector<std::uint8_t> bytes;
            if (!ReadScrambledPicture(file, bytes))
                throw PictureError("not a readable scrambled picture");
            const PictureSize full =
                LoadPictureData(picture, bytes, UpperExtension(file), file, options);
            bytes = {};
            if (!PreparePicture(picture, prep, control, full))
                throw PictureError("preparation failed");
        } else if (mode == "backdrop") {
            PictureLoadOptions plain = options;
            plain.FitWidth = plain.FitHeight = 0;
            LoadPictureFile(picture, file, plain);
            FitBackdrop(picture, 2, control.Width, control.Height);
        } else {
            const PictureSize full = LoadPictureFile(picture, file, options);
            if (!PreparePicture(picture, prep, control, full))
                throw PictureError("preparation failed");
        }
        outcome =
            "shown " + std::to_string(picture.Width()) + " " + std::to_string(picture.Height());
    } catch (const std::exception& e) {
        outcome = std::string("refused ") + e.what();
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    if (canceller.joinable()) canceller.join();
    std::printf("%s\nms %lld\npeak_mb %ld\nkept_mb %ld\n", outcome.c_str(),
                static_cast<long long>(ms.count()), (StatusKb("VmHWM") - baseKb) / 1024,
                (StatusKb("VmRSS") - baseKb) / 1024);
    return 0;
}
