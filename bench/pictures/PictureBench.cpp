// Loading and fitting a large photo: the reduced-scale JPEG decode against a full decode
// followed by the same fit, and the parts on their own. The photo is made here, once:
//   pictures_bench --write-photo FILE   writes the 6000 × 4000 photo-like JPEG and exits.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "PictureTestFiles.h"
#include "pictures/ExifOrientation.h"
#include "pictures/PicturePreparation.h"
#include "pictures/PictureScaler.h"

using namespace imagesaver;

namespace {

// Smooth shading with fine texture and a little noise, so the file has a photo's size and
// entropy rather than a flat test card's.
Bitmap PhotoLike(int w, int h) {
    Bitmap b(w, h);
    std::uint32_t noise = 12345;
    for (int y = 0; y < h; ++y) {
        Pixel* row = b.Row(y);
        for (int x = 0; x < w; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int n = static_cast<int>(noise >> 28) - 8;
            const double s =
                std::sin(x * 0.011) * std::cos(y * 0.017) + 0.3 * std::sin((x + y) * 0.13);
            auto c = [&](double v) {
                return static_cast<Pixel>(std::clamp(static_cast<int>(v) + n, 0, 255));
            };
            row[x] = kOpaque | c(128 + 90 * s) << 16 | c(100 + 60 * std::cos(x * 0.003 + s)) << 8 |
                     c(140 - 80 * s * std::sin(y * 0.002));
        }
    }
    return b;
}

void WritePhoto(const std::string& file) {
    const auto bytes = test::MakeJpeg(PhotoLike(6000, 4000), 90);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

const std::string& PhotoFile() {
    static const std::string file = [] {
        const std::string name = "/tmp/imagesaver-bench-photo-6000x4000.jpg";
        if (!std::ifstream(name)) WritePhoto(name);
        return name;
    }();
    return file;
}

PictureControl Screen() {
    PictureControl c;
    c.Width = 1920;
    c.Height = 1080;
    return c;
}

void BM_LoadAndFit_ReducedScale(benchmark::State& state) {
    const std::string& file = PhotoFile();
    PicturePreparation prep;
    const PictureControl control = Screen();
    for (auto _ : state) {
        Bitmap picture;
        const PictureSize full = LoadPictureFile(picture, file, LoadOptionsFor(prep, control));
        FitPicture(picture, full, 0, control);
        benchmark::DoNotOptimize(picture.Data());
    }
}
BENCHMARK(BM_LoadAndFit_ReducedScale)->Unit(benchmark::kMillisecond);

void BM_LoadAndFit_FullScale(benchmark::State& state) {
    const std::string& file = PhotoFile();
    const PictureControl control = Screen();
    for (auto _ : state) {
        Bitmap picture;
        const PictureSize full = LoadPictureFile(picture, file, {});
        FitPicture(picture, full, 0, control);
        benchmark::DoNotOptimize(picture.Data());
    }
}
BENCHMARK(BM_LoadAndFit_FullScale)->Unit(benchmark::kMillisecond);

void BM_Scale_6000x4000_to_1620x1080(benchmark::State& state) {
    const Bitmap photo = PhotoLike(6000, 4000);
    for (auto _ : state) benchmark::DoNotOptimize(ScalePicture(photo, 1620, 1080).Data());
}
BENCHMARK(BM_Scale_6000x4000_to_1620x1080)->Unit(benchmark::kMillisecond);

void BM_Scale_2250x1500_to_1620x1080(benchmark::State& state) {
    const Bitmap photo = PhotoLike(2250, 1500);
    for (auto _ : state) benchmark::DoNotOptimize(ScalePicture(photo, 1620, 1080).Data());
}
BENCHMARK(BM_Scale_2250x1500_to_1620x1080)->Unit(benchmark::kMillisecond);

void BM_Enlarge_640x480_to_1440x1080(benchmark::State& state) {
    const Bitmap photo = PhotoLike(640, 480);
    for (auto _ : state) benchmark::DoNotOptimize(ScalePicture(photo, 1440, 1080).Data());
}
BENCHMARK(BM_Enlarge_640x480_to_1440x1080)->Unit(benchmark::kMillisecond);

void BM_QuarterTurn_4000x3000(benchmark::State& state) {
    const Bitmap photo = PhotoLike(4000, 3000);
    for (auto _ : state) {
        state.PauseTiming();
        Bitmap b = photo;
        state.ResumeTiming();
        ApplyExifOrientation(b, 6);
        benchmark::DoNotOptimize(b.Data());
    }
}
BENCHMARK(BM_QuarterTurn_4000x3000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write-photo") == 0) {
        WritePhoto(argv[2]);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
