// Loading and fitting a large photo: the reduced-scale JPEG decode against a full decode
// followed by the same fit, and the parts on their own. The photo is made here, once:
//   pictures_bench --write-photo FILE   writes the 6000 × 4000 photo-like JPEG and exits.
// OursVsLibjpeg/NAME times our load and fit of a photo against libjpeg-turbo's own scaled
// decode of it (same scale, libjpeg's defaults, every row into one buffer) in the same loop,
// alternating, and reports both medians and their ratio. Real photographs join the made one
// when they are installed (scripts/install-deps.sh installs the wallpapers); more may be given:
//   pictures_bench --photo FILE [--photo FILE ...] [benchmark options]
//   pictures_bench --loader-scale FILE   prints the M of the scale M/8 our loader picks for
//                                        FILE on a 1920 × 1080 screen, and exits.

#include <benchmark/benchmark.h>

#include <jpeglib.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "PictureTestFiles.h"
#include "pictures/ExifOrientation.h"
#include "pictures/JpegDecoder.h"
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

// CPU time of this thread: the machine is shared, and wall time counts the others' work.
double ThreadMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// libjpeg-turbo alone, as djpeg -scale M/8 decodes: read the header, set the scale, decode
// every row into one buffer (RGB, the library's defaults otherwise). Returns the checksum of
// a few bytes so the work cannot be dropped.
unsigned LibjpegScaledDecode(const std::string& file, int scale) {
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) throw std::runtime_error("cannot open " + file);
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, f);
    jpeg_read_header(&info, TRUE);
    info.scale_num = static_cast<unsigned>(scale);
    info.scale_denom = 8;
    jpeg_start_decompress(&info);
    const std::size_t stride = static_cast<std::size_t>(info.output_width) *
                               static_cast<std::size_t>(info.output_components);
    std::unique_ptr<JSAMPLE[]> pixels(new JSAMPLE[stride * info.output_height]);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[16];
        const JDIMENSION n = std::min<JDIMENSION>(16, info.output_height - info.output_scanline);
        for (JDIMENSION i = 0; i < n; ++i)
            rows[i] = pixels.get() + stride * (info.output_scanline + i);
        jpeg_read_scanlines(&info, rows, n);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(f);
    return pixels[0] + pixels[stride * info.output_height - 1];
}

// The scale our loader picks for the photo on the bench's screen.
int LoaderScale(const std::string& file) {
    Bitmap picture;
    const PictureSize full = LoadPictureFile(picture, file, LoadOptionsFor({}, Screen()));
    const PictureSize fitted = FitSize(full, 1920, 1080, 0);
    if (fitted.Width >= full.Width) return 8;
    return JpegScaleFor(full.Width, full.Height, fitted.Width, fitted.Height);
}

void BM_OursVsLibjpeg(benchmark::State& state, const std::string& file) {
    const PicturePreparation prep;
    const PictureControl control = Screen();
    const int scale = LoaderScale(file);
    std::vector<double> ours, libjpeg;
    bool oursFirst = true;
    for (auto _ : state) {
        for (int pass = 0; pass < 2; ++pass) {
            const double start = ThreadMilliseconds();
            if ((pass == 0) == oursFirst) {
                Bitmap picture;
                const PictureSize full =
                    LoadPictureFile(picture, file, LoadOptionsFor(prep, control));
                FitPicture(picture, full, 0, control);
                benchmark::DoNotOptimize(picture.Data());
                ours.push_back(ThreadMilliseconds() - start);
            } else {
                benchmark::DoNotOptimize(LibjpegScaledDecode(file, scale));
                libjpeg.push_back(ThreadMilliseconds() - start);
            }
        }
        oursFirst = !oursFirst;
    }
    const double o = Median(ours), l = Median(libjpeg);
    state.counters["scale_8ths"] = scale;
    state.counters["ours_ms"] = o;
    state.counters["libjpeg_ms"] = l;
    state.counters["ratio"] = o / l;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write-photo") == 0) {
        WritePhoto(argv[2]);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--loader-scale") == 0) {
        std::printf("%d\n", LoaderScale(argv[2]));
        return 0;
    }
    std::vector<std::string> photos = {
        "/usr/share/backgrounds/mate/abstract/Elephants_5640x3172.jpg",
        "/usr/share/backgrounds/mate/abstract/Elephants_3840x2160.jpg",
    };
    std::erase_if(photos, [](const std::string& f) { return !std::filesystem::exists(f); });
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--photo") == 0 && i + 1 < argc)
            photos.push_back(argv[++i]);
        else
            rest.push_back(argv[i]);
    }
    argc = static_cast<int>(rest.size());
    argv = rest.data();
    benchmark::RegisterBenchmark("OursVsLibjpeg/made-6000x4000",
                                 [](benchmark::State& s) { BM_OursVsLibjpeg(s, PhotoFile()); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(15);
    for (const std::string& photo : photos)
        benchmark::RegisterBenchmark(
            ("OursVsLibjpeg/" + std::filesystem::path(photo).stem().string()).c_str(),
            [photo](benchmark::State& s) { BM_OursVsLibjpeg(s, photo); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(15);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
