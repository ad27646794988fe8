// Raster layer speed at full HD and 4K, each figure also given as a multiple of one full-frame
// memcpy measured in the same process ("x_memcpy"), since the frame engine's budget is counted
// in frame copies. bench/platform/raster_table.py runs it and prints medians and ratios.

#include "platform/Blit.h"
#include "platform/Region.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <map>
#include <random>
#include <utility>
#include <vector>

namespace imagesaver {
namespace {

Bitmap Picture(int w, int h, unsigned seed) {
    Bitmap b(w, h);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y) {
        Pixel* row = b.Row(y);
        const Pixel base = kOpaque | (rng() & 0xffffffu);
        for (int x = 0; x < w; ++x)
            row[x] = base ^ static_cast<Pixel>((x * 2654435761u) & 0xffffffu);
    }
    return b;
}

// CPU time of this thread, the clock Google Benchmark reports by default.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Mean CPU time of one full-frame memcpy between two distinct frames over a fifth of a second,
// measured like the benchmarks themselves, once per size.
double MemcpySeconds(int w, int h) {
    static std::map<std::pair<int, int>, double> cache;
    const auto key = std::make_pair(w, h);
    if (const auto it = cache.find(key); it != cache.end()) return it->second;
    const Bitmap src = Picture(w, h, 1);
    Bitmap dest(w, h);
    const std::size_t bytes = static_cast<std::size_t>(w) * h * sizeof(Pixel);
    std::memcpy(dest.Data(), src.Data(), bytes); // warm up
    const double t0 = ThreadSeconds();
    int runs = 0;
    double elapsed = 0;
    do {
        std::memcpy(dest.Data(), src.Data(), bytes);
        benchmark::ClobberMemory();
        ++runs;
        elapsed = ThreadSeconds() - t0;
    } while (elapsed < 0.2);
    return cache[key] = elapsed / runs;
}

// Runs the timed loop and reports its time per iteration as a multiple of one frame memcpy.
template <typename Body> void Measure(benchmark::State& state, int w, int h, Body body) {
    const double baseline = MemcpySeconds(w, h);
    const double t0 = ThreadSeconds();
    for (auto _ : state) {
        body();
        benchmark::ClobberMemory();
    }
    const double perIteration =
        (ThreadSeconds() - t0) /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["x_memcpy"] = perIteration / baseline;
}

int Width(const benchmark::State& state) {
    return static_cast<int>(state.range(0));
}
int Height(const benchmark::State& state) {
    return static_cast<int>(state.range(1));
}

void BM_FrameMemcpy(benchmark::State& state) {
    const int w = Width(state), h = Height(state);
    const Bitmap src = Picture(w, h, 1);
    Bitmap dest(w, h);
    Measure(state, w, h, [&] {
        std::memcpy(dest.Data(), src.Data(), static_cast<std::size_t>(w) * h * sizeof(Pixel));
    });
}

void BM_DrawBitmap(benchmark::State& state) {
    const int w = Width(state), h = Height(state);
    const Bitmap src = Picture(w, h, 1);
    Bitmap dest(w, h);
    Measure(state, w, h, [&] { DrawBitmap(dest, 0, 0, src); });
}

void RunThroughRegion(benchmark::State& state, const Region& clip) {
    const int w = Width(state), h = Height(state);
    const Bitmap src = Picture(w, h, 1);
    Bitmap dest = Picture(w, h, 2);
    Measure(state, w, h, [&] { DrawThroughRegion(dest, src, clip); });
    state.counters["rects"] = static_cast<double>(clip.Rects().size());
}

// 200 horizontal bars, half the picture: one span a row.
void BM_ThroughRowBars200(benchmark::State& state) {
    const int w = Width(state), h = Height(state);
    RegionBuilder bars;
    for (int i = 0; i < 200; ++i) bars.Add({0, i * h / 200, w, i * h / 200 + h / 400});
    RunThroughRegion(state, bars.Build());
}

// 200 vertical bars, half the picture: 200 narrow spans on every row.
void BM_ThroughColumnBars200(benchmark::State& state) {
    const int w = Width(state), h = Height(state);
    RegionBuilder bars;
    for (int i = 0; i < 200; ++i) bars.Add({i * w / 200, 0, i * w / 200 + w / 400, h});
    RunThroughRegion(state, bars.Build());
}

// The column bar styles' worst case: 5-pixel columns on a 10-pixel pitch over the whole width.
void BM_ThroughColumnBars5px(benchmark::State& state) {
    const int w = Width(state), h = Height(state);
    RegionBuilder bars;
    for (int x = 0; x < w; x += 10) bars.Add({x, 0, x + 5, h});
    RunThroughRegion(state, bars.Build());
}

std::vector<TRect> RandomSquares(int w, int h, int count, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> side(8, std::max(9, std::min(w, h) / 20));
    std::vector<TRect> squares;
    for (int i = 0; i < count; ++i) {
        const int s = side(rng);
        const int x = static_cast<int>(rng() % static_cast<unsigned>(w + s)) - s;
        const int y = static_cast<int>(rng() % static_cast<unsigned>(h + s)) - s;
        squares.push_back({x, y, x + s, y + s});
    }
    return squares;
}

void BM_ThroughRandomSquares5000(benchmark::State& state) {
    RunThroughRegion(state, Region::FromRects(RandomSquares(Width(state), Height(state), 5000, 7)));
}

// The random-squares style at progress 50 on its own grid.
void BM_ThroughSquaresStyle50(benchmark::State& state) {
    const int w = Width(state), h = Height(state);
    const int d = std::min(w, h) / 50 + 5;
    std::mt19937 rng(3);
    RegionBuilder squares;
    for (int x = 0; x < w; x += d)
        for (int y = 0; y < h; y += d)
            if (rng() % 100 < 50) squares.Add({x - d, y - d, x + d, y + d});
    RunThroughRegion(state, squares.Build());
}

void BM_ThroughCircle(benchmark::State& state) {
    const int w = Width(state), h = Height(state);
    RunThroughRegion(state, Region::FromRoundRect({w / 4, 0, w / 4 + h, h}, h, h));
}

void BM_StretchCopy(benchmark::State& state, int srcW, int srcH, bool mirror) {
    const int w = Width(state), h = Height(state);
    const Bitmap src = Picture(srcW, srcH, 1);
    Bitmap dest(w, h);
    Measure(state, w, h, [&] {
        if (mirror)
            StretchCopy(dest, w + 1, 0, -(w + 2), h, src, 0, 0, srcW, srcH);
        else
            StretchCopy(dest, 0, 0, w, h, src, 0, 0, srcW, srcH);
    });
}
void BM_StretchSameSize(benchmark::State& state) {
    BM_StretchCopy(state, Width(state), Height(state), false);
}
void BM_StretchMirrored(benchmark::State& state) {
    BM_StretchCopy(state, Width(state), Height(state), true);
}
void BM_StretchUp4to3(benchmark::State& state) {
    BM_StretchCopy(state, Width(state) * 3 / 4, Height(state) * 3 / 4, false);
}
void BM_StretchDown3to4(benchmark::State& state) {
    BM_StretchCopy(state, Width(state) * 4 / 3, Height(state) * 4 / 3, false);
}
// A wipe squeezing the whole picture into a 60 % strip (the rectangle styles' usual copy).
void BM_StretchSqueezeX(benchmark::State& state) {
    const int w = Width(state), h = Height(state);
    const Bitmap src = Picture(w, h, 1);
    Bitmap dest(w, h);
    Measure(state, w, h, [&] { StretchCopy(dest, w * 2 / 5, 0, w * 3 / 5, h, src, 0, 0, w, h); });
}

// Effects that move rows one by one call the stretch once a row: the per-call cost counts.
void BM_StretchRowByRow(benchmark::State& state) {
    const int w = Width(state), h = Height(state);
    const Bitmap src = Picture(w, 1, 1);
    Bitmap dest(w, h);
    StretchColumns columns;
    Measure(state, w, h, [&] {
        for (int y = 0; y < h; ++y)
            StretchCopy(dest, w / 10, y, w * 4 / 5, 1, src, 0, 0, w, 1, &columns);
    });
}

void BM_FromRects10000(benchmark::State& state) {
    const int w = Width(state), h = Height(state);
    const std::vector<TRect> rects = RandomSquares(w, h, 10000, 11);
    Measure(state, w, h, [&] {
        Region r = Region::FromRects(rects);
        benchmark::DoNotOptimize(r.Native());
    });
}

// The sweep's hard case: thousands of rectangles alive in every band (nested frames).
void BM_FromRectsNested10000(benchmark::State& state) {
    const int w = Width(state), h = Height(state);
    std::vector<TRect> rects;
    for (int i = 0; i < 10000; ++i) {
        const int inset = i * std::min(w, h) / 2 / 10000;
        rects.push_back({inset, inset, w - inset, h - inset - (i % 7)});
    }
    Measure(state, w, h, [&] {
        Region r = Region::FromRects(rects);
        benchmark::DoNotOptimize(r.Native());
    });
}

void BM_RoundRectRegion(benchmark::State& state) {
    const int w = Width(state), h = Height(state);
    Measure(state, w, h, [&] {
        Region r = Region::FromRoundRect({-2 * w, -5, w, h + 5}, 2 * w, 2 * w);
        benchmark::DoNotOptimize(r.Native());
    });
}

void BM_StarRegion(benchmark::State& state) {
    const int w = Width(state), h = Height(state);
    std::vector<TPoint> star;
    for (int k = 0; k < 5; ++k) {
        const double a = -M_PI / 2 + k * 4 * M_PI / 5;
        star.push_back({w / 2 + static_cast<int>(h / 2 * std::cos(a)),
                        h / 2 + static_cast<int>(h / 2 * std::sin(a))});
    }
    Measure(state, w, h, [&] {
        Region r = Region::FromPolygon(star);
        benchmark::DoNotOptimize(r.Native());
    });
}

void BM_TileBitmap(benchmark::State& state) {
    const int w = Width(state), h = Height(state);
    const Bitmap tile = Picture(97, 61, 5);
    Bitmap dest(w, h);
    Measure(state, w, h, [&] { TileBitmap(dest, {0, 0, w, h}, tile); });
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_FrameMemcpy)->Apply(Sizes);
BENCHMARK(BM_DrawBitmap)->Apply(Sizes);
BENCHMARK(BM_ThroughRowBars200)->Apply(Sizes);
BENCHMARK(BM_ThroughColumnBars200)->Apply(Sizes);
BENCHMARK(BM_ThroughColumnBars5px)->Apply(Sizes);
BENCHMARK(BM_ThroughRandomSquares5000)->Apply(Sizes);
BENCHMARK(BM_ThroughSquaresStyle50)->Apply(Sizes);
BENCHMARK(BM_ThroughCircle)->Apply(Sizes);
BENCHMARK(BM_StretchSameSize)->Apply(Sizes);
BENCHMARK(BM_StretchMirrored)->Apply(Sizes);
BENCHMARK(BM_StretchUp4to3)->Apply(Sizes);
BENCHMARK(BM_StretchDown3to4)->Apply(Sizes);
BENCHMARK(BM_StretchSqueezeX)->Apply(Sizes);
BENCHMARK(BM_StretchRowByRow)->Apply(Sizes);
BENCHMARK(BM_FromRects10000)->Apply(Sizes);
BENCHMARK(BM_FromRectsNested10000)->Apply(Sizes);
BENCHMARK(BM_RoundRectRegion)->Apply(Sizes);
BENCHMARK(BM_StarRegion)->Apply(Sizes);
BENCHMARK(BM_TileBitmap)->Apply(Sizes);

} // namespace
} // namespace imagesaver

BENCHMARK_MAIN();
