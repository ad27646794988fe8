// One animation step of the transition control in a real (offscreen) Qt window, from the step to
// the pixels in the window's backing store: the frame composed into the frame buffer, Paint
// composing the back buffer, and the copy into the window. Every result carries x_memcpy, its
// time as a multiple of one frame's memcpy at the same size, and the parts are measured alone
// so that the table shows what dominates.

#include "control/qt/TavelscreenWidget.h"
#include "effects/Effect.h"
#include "frames/FrameEngine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

namespace imagesaver {
namespace {

struct Size {
    int w, h;
};
constexpr Size kSizes[] = {{1920, 1080}, {3840, 2160}};

Bitmap Gradient(int w, int h, int seed) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.At(x, y) = kOpaque | static_cast<Pixel>(((x + seed) & 0xff) << 16 |
                                                      ((y * 3) & 0xff) << 8 | ((x ^ y) & 0xff));
    return b;
}

// One frame's memcpy, measured once per size: the median of several, so that the ratio is not
// flattered by one lucky run on a busy machine.
double MemcpyNs(int w, int h) {
    static std::map<long, double> cache;
    const long key = static_cast<long>(w) * 100000 + h;
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    const std::size_t bytes = static_cast<std::size_t>(w) * h * 4;
    std::vector<char> a(bytes, 1), b(bytes, 2);
    std::vector<double> runs;
    for (int i = 0; i < 31; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
        runs.push_back(
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    std::nth_element(runs.begin(), runs.begin() + 15, runs.end());
    return cache[key] = runs[15];
}

double ThreadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// Adds x_memcpy = mean time per iteration / one frame's memcpy, in wall time, and
// x_memcpy_cpu, the same in this thread's processor time, which other processes on the
// same machine disturb far less. (Everything a step does runs on this thread.)
class Ratio {
public:
    Ratio(benchmark::State& state, int w, int h)
        : state_(state), memcpy_(MemcpyNs(w, h)), memcpyCpu_(MemcpyCpuNs(w, h)) {}
    void Start() {
        t0_ = std::chrono::steady_clock::now();
        cpu0_ = ThreadCpuNs();
    }
    void Stop() {
        total_ += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0_)
                      .count();
        cpu_ += ThreadCpuNs() - cpu0_;
    }
    ~Ratio() {
        if (state_.iterations() == 0) return;
        const auto n = static_cast<double>(state_.iterations());
        state_.counters["x_memcpy"] = total_ / n / memcpy_;
        state_.counters["x_memcpy_cpu"] = cpu_ / n / memcpyCpu_;
    }

private:
    static double MemcpyCpuNs(int w, int h) {
        const std::size_t bytes = static_cast<std::size_t>(w) * h * 4;
        std::vector<char> a(bytes, 1), b(bytes, 2);
        std::vector<double> runs;
        for (int i = 0; i < 31; ++i) {
            const double t0 = ThreadCpuNs();
            std::memcpy(b.data(), a.data(), bytes);
            benchmark::DoNotOptimize(b.data());
            benchmark::ClobberMemory();
            runs.push_back(ThreadCpuNs() - t0);
        }
        std::nth_element(runs.begin(), runs.begin() + 15, runs.end());
        return runs[15];
    }

    benchmark::State& state_;
    double memcpy_;
    double memcpyCpu_;
    double total_ = 0;
    double cpu_ = 0;
    double cpu0_ = 0;
    std::chrono::steady_clock::time_point t0_;
};

// A shown control in the middle of a transition driven by hand, full screen size.
struct Window {
    std::unique_ptr<TTavelscreenWidget> widget;
    TTavelscreen* control = nullptr;

    Window(int w, int h, int style) {
        widget = std::make_unique<TTavelscreenWidget>();
        widget->resize(w, h);
        widget->show();
        QCoreApplication::processEvents();
        control = &widget->Control();
        control->SetAutoSize(false);
        control->SetBgMode(bmNone);
        control->SetCenter(true);
        control->Threaded = false;
        control->Style = 0;
        const Bitmap from = Gradient(w, h, 0);
        control->SetPicture(&from);
        control->Start();
        control->Style = static_cast<TShowStyle>(style);
        control->SetManual(true);
        const Bitmap to = Gradient(w, h, 128);
        control->SetPicture(&to);
        control->Start();
        QCoreApplication::processEvents();
    }
    ~Window() { control->Stop(); }
};

// Progress values that a transition at Step 4 passes through, rising (no whole-picture
// invalidation); the cycle restarts at 4 after 96.
int NextProgress(int p) {
    return p >= 96 ? 4 : p + 4;
}

void BM_Step(benchmark::State& state) {
    const Size size = kSizes[state.range(0)];
    const int style = static_cast<int>(state.range(1));
    Window window(size.w, size.h, style);
    Ratio ratio(state, size.w, size.h);
    int p = 4;
    for (auto _ : state) {
        if (p == 4) { // back to the start: the falling progress is not part of the measure
            state.PauseTiming();
            window.control->SetProgress(0);
            window.widget->UpdateNow();
            state.ResumeTiming();
        }
        ratio.Start();
        window.control->SetProgress(p);
        window.widget->UpdateNow(); // the catalogue path leaves its repaint to the event loop
        ratio.Stop();
        p = NextProgress(p);
    }
}

// The frame alone: DrawFrame into the frame buffer, no events, no painting.
void BM_ComposeOnly(benchmark::State& state) {
    const Size size = kSizes[state.range(0)];
    Bitmap from = Gradient(size.w, size.h, 0), to = Gradient(size.w, size.h, 128), screen = from;
    FrameState st;
    st.OldImage = &from;
    st.NewImage = &to;
    st.Screen = &screen;
    st.Style = static_cast<int>(state.range(1));
    st.EffectProc = CatalogueProc(st.Style);
    st.Step = 4;
    st.Progress = 4;
    const FrameHandlers none;
    Ratio ratio(state, size.w, size.h);
    for (auto _ : state) {
        ratio.Start();
        DrawFrame(st, none);
        ratio.Stop();
        st.Progress = NextProgress(st.Progress);
    }
}

// Paint alone: the back buffer composed from the colour and the frame buffer.
void BM_PaintOnly(benchmark::State& state) {
    const Size size = kSizes[state.range(0)];
    Window window(size.w, size.h, 1);
    Ratio ratio(state, size.w, size.h);
    for (auto _ : state) {
        ratio.Start();
        window.control->HandlePaint();
        ratio.Stop();
    }
}

// A whole-window repaint: Paint plus the copy into the backing store.
void BM_Repaint(benchmark::State& state) {
    const Size size = kSizes[state.range(0)];
    Window window(size.w, size.h, 1);
    Ratio ratio(state, size.w, size.h);
    for (auto _ : state) {
        ratio.Start();
        window.widget->repaint();
        ratio.Stop();
    }
}

void BM_Memcpy(benchmark::State& state) {
    const Size size = kSizes[state.range(0)];
    const std::size_t bytes = static_cast<std::size_t>(size.w) * size.h * 4;
    std::vector<char> a(bytes, 1), b(bytes, 2);
    Ratio ratio(state, size.w, size.h);
    for (auto _ : state) {
        ratio.Start();
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
        ratio.Stop();
    }
}

// Rectangle styles (wipe, squeeze, split, centre box, four-copy), a region style, the fade and
// a catalogue effect.
void StylesAndSizes(benchmark::internal::Benchmark* b) {
    for (int s : {0, 1})
        for (int style : {1, 5, 12, 53, 54, 70, 118, 130}) b->Args({s, style});
}

BENCHMARK(BM_Memcpy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Step)
    ->Apply(StylesAndSizes)
    ->Unit(benchmark::kMillisecond)
    ->ArgNames({"size", "style"});
BENCHMARK(BM_ComposeOnly)
    ->Apply(StylesAndSizes)
    ->Unit(benchmark::kMillisecond)
    ->ArgNames({"size", "style"});
BENCHMARK(BM_PaintOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Repaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace imagesaver

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
