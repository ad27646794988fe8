// One frame of every style 0..150 at 1920×1080 and 3840×2160, at progress 25, 50 and 75, as a
// multiple of one full-frame memcpy. The memcpy is timed inside the same loop, just before each
// frame (between buffers of its own, so it warms none of the frame's), and both are measured
// in thread CPU time: on a shared machine the two see the same conditions, which a memcpy
// benchmark run minutes earlier does not. The frames are drawn as the control draws them when
// no before-frame handler is set. Also the region builders alone at 4K, frames drawn from the
// previous frame (next/…) and the drawing of their change alone (change/…), and the fade in row
// bands against the memory-traffic limit.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <immintrin.h>
#include <memory>
#include <string>
#include <vector>

#include "effects/Effect.h"
#include "frames/Fade.h"
#include "frames/FrameEngine.h"
#include "frames/ProgressExtents.h"
#include "frames/RegionStyles.h"
#include "platform/BandPool.h"
#include "platform/Blit.h"
#include "platform/CpuFeatures.h"
#include "platform/HeapReuse.h"
#include "platform/Random.h"

namespace imagesaver {
namespace {

struct Size {
    const char* Name;
    int W, H;
};

constexpr Size kSizes[] = {{"1080p", 1920, 1080}, {"4K", 3840, 2160}};

// Photographs are not flat: fill with a cheap pseudo-random texture so no copy can shortcut.
Bitmap Texture(int w, int h, std::uint32_t seed) {
    Bitmap b(w, h);
    std::uint32_t s = seed;
    Pixel* p = b.Data();
    for (std::size_t i = 0, n = static_cast<std::size_t>(w) * h; i < n; ++i) {
        s = s * 1664525u + 1013904223u;
        p[i] = kOpaque | (s >> 8);
    }
    return b;
}

struct Pictures {
    Bitmap Old, New, Screen;
    Bitmap CopyFrom, CopyTo; // the memcpy's own pair
};

Pictures& PicturesOf(const Size& size) {
    static std::unique_ptr<Pictures> cache[2];
    const std::size_t i = size.W == kSizes[0].W ? 0 : 1;
    if (!cache[i])
        cache[i] = std::make_unique<Pictures>(
            Pictures{Texture(size.W, size.H, 1), Texture(size.W, size.H, 2), Bitmap(size.W, size.H),
                     Texture(size.W, size.H, 3), Bitmap(size.W, size.H)});
    return *cache[i];
}

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void Memcpy(benchmark::State& state, Size size) {
    Pictures& p = PicturesOf(size);
    const std::size_t bytes = static_cast<std::size_t>(size.W) * size.H * sizeof(Pixel);
    for (auto _ : state) {
        std::memcpy(p.Screen.Data(), p.Old.Data(), bytes);
        benchmark::ClobberMemory();
    }
}

void Frame(benchmark::State& state, Size size, int style, int progress) {
    Pictures& p = PicturesOf(size);
    FrameState st;
    st.OldImage = &p.Old;
    st.NewImage = &p.New;
    st.Screen = &p.Screen;
    st.Style = style;
    st.EffectProc = CatalogueProc(style);
    st.ComposedEffectProc = CatalogueComposedProc(style);
    st.Step = 4;
    st.Progress = progress;
    const FrameHandlers none;
    const std::size_t bytes = static_cast<std::size_t>(size.W) * size.H * sizeof(Pixel);
    double copySeconds = 0;
    double frameSeconds = 0;
    SetRandSeed(1);
    for (auto _ : state) {
        const double t0 = ThreadSeconds();
        std::memcpy(p.CopyTo.Data(), p.CopyFrom.Data(), bytes);
        benchmark::ClobberMemory();
        const double t1 = ThreadSeconds();
        DrawFrame(st, none);
        benchmark::ClobberMemory();
        const double t2 = ThreadSeconds();
        copySeconds += t1 - t0;
        frameSeconds += t2 - t1;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["frame_ms"] = frameSeconds / n * 1e3;
    state.counters["memcpy_ms"] = copySeconds / n * 1e3;
    state.counters["x_memcpy"] = copySeconds > 0 ? frameSeconds / copySeconds : 0;
    if (style >= 1 && style <= kEffectCount) state.SetLabel(Effects(style).Name);
}

// A frame drawn from the previous one (FrameMemory) at Step 4, as the control draws the frames
// of a transition, as a multiple of one full-frame memcpy timed in the same loop. The previous
// frame is drawn untimed before each timed one, so the random styles draw anew each time.
// "changed" is the share of the frame's pixels whose source changed, from the revealed sets the
// memory keeps, and "lines" the share of its 64-byte lines those pixels lie in. "floor_x" is
// what copying those lines alone costs, cold, in address order, as a multiple of a memcpy timed
// just before it: the lines that change whole streamed, the others read and written (a line
// that keeps some of its pixels must be read before it is written). It is the memory traffic
// any drawing of that change has to make, without finding the change or waiting on it.
double Area(const Region& r) {
    double a = 0;
    for (const TRect& t : r.Rects()) a += static_cast<double>(RectWidth(t)) * RectHeight(t);
    return a;
}

// The lines of a frame w pixels wide that hold changed pixels, in address order, as pixel
// offsets; Whole marks the lines all of whose pixels changed.
struct TouchedLine {
    std::size_t Offset;
    bool Whole;
};

std::vector<TouchedLine> LinesTouched(const Region& grew, const Region& shrank, int w, int h) {
    constexpr std::size_t kLinePixels = 64 / sizeof(Pixel);
    const auto width = static_cast<std::size_t>(w);
    const std::size_t perRow = (width + kLinePixels - 1) / kLinePixels;
    std::vector<std::uint8_t> changed(perRow * static_cast<std::size_t>(h), 0); // pixels a line
    for (const Region* r : {&grew, &shrank})
        for (const TRect& t : r->Rects())
            for (auto y = static_cast<std::size_t>(t.Top); y < static_cast<std::size_t>(t.Bottom);
                 ++y) {
                const auto right = static_cast<std::size_t>(t.Right);
                for (auto x = static_cast<std::size_t>(t.Left); x < right;) {
                    const std::size_t end = std::min(right, (x / kLinePixels + 1) * kLinePixels);
                    changed[y * perRow + x / kLinePixels] += static_cast<std::uint8_t>(end - x);
                    x = end;
                }
            }
    std::vector<TouchedLine> lines;
    for (std::size_t i = 0; i < changed.size(); ++i)
        if (changed[i] > 0)
            lines.push_back(
                {i / perRow * width + i % perRow * kLinePixels, changed[i] == kLinePixels});
    return lines;
}

void CopyLines(Pixel* d, const Pixel* s, const std::vector<TouchedLine>& lines) {
    constexpr std::size_t kAhead = 32; // lines asked for early, so that none waits
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i + kAhead < lines.size()) {
            const TouchedLine& later = lines[i + kAhead];
            __builtin_prefetch(s + later.Offset);
            if (!later.Whole) __builtin_prefetch(d + later.Offset, 1);
        }
        const TouchedLine& l = lines[i];
        const auto* from = reinterpret_cast<const __m128i*>(s + l.Offset);
        auto* to = reinterpret_cast<__m128i*>(d + l.Offset);
        const __m128i p0 = _mm_loadu_si128(from), p1 = _mm_loadu_si128(from + 1);
        const __m128i p2 = _mm_loadu_si128(from + 2), p3 = _mm_loadu_si128(from + 3);
        if (l.Whole) {
            _mm_stream_si128(to, p0);
            _mm_stream_si128(to + 1, p1);
            _mm_stream_si128(to + 2, p2);
            _mm_stream_si128(to + 3, p3);
        } else {
            _mm_storeu_si128(to, p0);
            _mm_storeu_si128(to + 1, p1);
            _mm_storeu_si128(to + 2, p2);
            _mm_storeu_si128(to + 3, p3);
        }
    }
    _mm_sfence();
}

void NextFrame(benchmark::State& state, Size size, int style, int progress) {
    Pictures& p = PicturesOf(size);
    FrameMemory memory;
    FrameState st;
    st.OldImage = &p.Old;
    st.NewImage = &p.New;
    st.Screen = &p.Screen;
    st.Style = style;
    st.EffectProc = CatalogueProc(style);
    st.ComposedEffectProc = CatalogueComposedProc(style);
    st.Step = 4;
    st.Memory = &memory;
    const FrameHandlers none;
    const std::size_t bytes = static_cast<std::size_t>(size.W) * size.H * sizeof(Pixel);
    double copySeconds = 0;
    double frameSeconds = 0;
    double changed = 0;
    double lineShare = 0;
    double floorSeconds = 0;
    double floorCopySeconds = 0;
    SetRandSeed(1);
    for (auto _ : state) {
        st.Progress = progress - 4;
        DrawFrame(st, none);
        const Region before = memory.Valid ? memory.Shown : Region();
        const double t0 = ThreadSeconds();
        std::memcpy(p.CopyTo.Data(), p.CopyFrom.Data(), bytes);
        benchmark::ClobberMemory();
        const double t1 = ThreadSeconds();
        st.Progress = progress;
        DrawFrame(st, none);
        benchmark::ClobberMemory();
        const double t2 = ThreadSeconds();
        copySeconds += t1 - t0;
        frameSeconds += t2 - t1;
        if (memory.Valid) {
            const Region picture(TRect{0, 0, size.W, size.H});
            Region grew = memory.Shown, shrank = before;
            grew.Intersect(picture);
            shrank.Intersect(picture);
            grew.Subtract(before);
            shrank.Subtract(memory.Shown);
            changed += (Area(grew) + Area(shrank)) / (static_cast<double>(size.W) * size.H);
            const std::vector<TouchedLine> lines = LinesTouched(grew, shrank, size.W, size.H);
            lineShare +=
                static_cast<double>(lines.size()) * 16 / (static_cast<double>(size.W) * size.H);
            if (size.W % 16 == 0) { // rows of whole lines, as the lines are copied
                const double t3 = ThreadSeconds();
                std::memcpy(p.CopyTo.Data(), p.CopyFrom.Data(), bytes);
                benchmark::ClobberMemory();
                const double t4 = ThreadSeconds();
                CopyLines(p.CopyTo.Data(), p.New.Data(), lines);
                benchmark::ClobberMemory();
                const double t5 = ThreadSeconds();
                floorCopySeconds += t4 - t3;
                floorSeconds += t5 - t4;
            }
        } else {
            changed += 1;
            lineShare += 1;
        }
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["changed"] = changed / n;
    state.counters["lines"] = lineShare / n;
    if (floorCopySeconds > 0) state.counters["floor_x"] = floorSeconds / floorCopySeconds;
    state.counters["frame_ms"] = frameSeconds / n * 1e3;
    state.counters["memcpy_ms"] = copySeconds / n * 1e3;
    state.counters["x_memcpy"] = copySeconds > 0 ? frameSeconds / copySeconds : 0;
    state.SetLabel(Effects(style).Name);
}

// The memory-traffic limit of a frame that reads two pictures and writes one: the cheapest such
// pass (a bytewise OR) over the same bands and threads as the fade below, written the way the
// fade writes (past the caches once a frame outgrows them). Wall time: with more than one
// thread the question is how soon the frame is ready.
[[gnu::target("avx2")]] void OrPixels(Pixel* d, const Pixel* a, const Pixel* b, std::size_t n,
                                      bool stream) {
    std::size_t i = 0;
    if (stream) {
        for (; i < n && reinterpret_cast<std::uintptr_t>(d + i) % 32 != 0; ++i) d[i] = a[i] | b[i];
        for (; i + 8 <= n; i += 8)
            _mm256_stream_si256(
                reinterpret_cast<__m256i*>(d + i),
                _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i)),
                                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i))));
        _mm_sfence();
    }
    for (; i < n; ++i) d[i] = a[i] | b[i];
}

void Stream(benchmark::State& state, Size size, int threads) {
    Pictures& p = PicturesOf(size);
    BandPool pool(threads);
    const auto w = static_cast<std::size_t>(size.W);
    const bool stream = HasAvx2() && w * static_cast<std::size_t>(size.H) * 4 >= (16u << 20);
    for (auto _ : state) {
        pool.ForBands(size.H, 8, [&](int first, int last) {
            const std::size_t begin = w * static_cast<std::size_t>(first);
            OrPixels(p.Screen.Data() + begin, p.Old.Data() + begin, p.New.Data() + begin,
                     w * static_cast<std::size_t>(last - first), stream);
        });
        benchmark::ClobberMemory();
    }
}

void FadeBands(benchmark::State& state, Size size, int threads) {
    Pictures& p = PicturesOf(size);
    BandPool pool(threads);
    for (auto _ : state) {
        BlendImages(p.Screen, p.Old, p.New, 50, &pool);
        benchmark::ClobberMemory();
    }
}

void BuildRegion(benchmark::State& state, int style, int progress) {
    const TProgressExtents m = ProgressExtents({0, 0, 3840, 2160}, 4, progress);
    SetRandSeed(1);
    for (auto _ : state) benchmark::DoNotOptimize(StyleRegion(style, m, progress));
    state.SetLabel(Effects(style).Name);
}

// The drawing part of a frame drawn from the previous one, without building its region: the
// regions of progress 46 and 50 are built once, and the change is drawn forth and back.
void DrawChange(benchmark::State& state, int style) {
    Pictures& p = PicturesOf(kSizes[1]);
    SetRandSeed(1);
    const TRect bounds = p.New.Bounds();
    const Region before = StyleRegion(style, ProgressExtents(bounds, 4, 46), 46);
    const Region after = StyleRegion(style, ProgressExtents(bounds, 4, 50), 50);
    bool forth = true;
    for (auto _ : state) {
        DrawRegionChange(p.Screen, p.New, p.Old, forth ? before : after, forth ? after : before);
        benchmark::ClobberMemory();
        forth = !forth;
    }
    state.SetLabel(Effects(style).Name);
}

} // namespace
} // namespace imagesaver

int main(int argc, char** argv) {
    using namespace imagesaver;
    KeepFrameMemoryForReuse(); // as the saver and the tool do
    for (const Size& size : kSizes) {
        benchmark::RegisterBenchmark((std::string("memcpy/") + size.Name).c_str(), Memcpy, size)
            ->Unit(benchmark::kMillisecond);
        for (int style = 0; style <= kEffectCount; ++style)
            for (int progress : {25, 50, 75})
                benchmark::RegisterBenchmark(("frame/" + std::to_string(style) + "/" + size.Name +
                                              "/" + std::to_string(progress))
                                                 .c_str(),
                                             Frame, size, style, progress)
                    ->Unit(benchmark::kMillisecond);
    }
    for (int style : {1, 6, 58, 65, 84, 93, 100, 109, 117, 123, 127})
        benchmark::RegisterBenchmark(("next/" + std::to_string(style) + "/4K/50").c_str(),
                                     NextFrame, kSizes[1], style, 50)
            ->Unit(benchmark::kMillisecond);
    for (const Size& size : kSizes)
        for (int threads : {1, BandPool::HardwareThreads()}) {
            const std::string suffix = std::string("/") + size.Name + "/" + std::to_string(threads);
            benchmark::RegisterBenchmark(("stream" + suffix).c_str(), Stream, size, threads)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark(("fade" + suffix).c_str(), FadeBands, size, threads)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    for (int style : {84, 93, 100, 109, 117, 123, 127})
        benchmark::RegisterBenchmark(("change/" + std::to_string(style) + "/4K/50").c_str(),
                                     DrawChange, style)
            ->Unit(benchmark::kMillisecond);
    for (int style : {65, 76, 84, 93, 99, 100, 109, 117, 123, 125, 127})
        for (int progress : {25, 50, 75})
            benchmark::RegisterBenchmark(
                ("region/" + std::to_string(style) + "/4K/" + std::to_string(progress)).c_str(),
                BuildRegion, style, progress)
                ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
