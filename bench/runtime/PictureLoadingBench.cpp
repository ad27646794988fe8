// The longest time the UI thread is held while the slideshow's next picture loads, for a large
// JPEG and a very large PNG made here, with loading ahead on a thread and with the synchronous
// load. A 1 ms heartbeat timer on the UI thread measures the gaps; the figures are printed, not
// asserted. Usage: picture_loading_bench [folder for the pictures] (offscreen, 1920 × 1080).

#include "runtime/qt/RunTavelscreen.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>

using namespace imagesaver;

namespace {

// The longest stretch between two heartbeats while it runs: the UI thread's longest block.
class Heartbeat {
public:
    Heartbeat() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Beat(); });
    }
    void Start() {
        longest_ = 0;
        clock_.start();
        last_ = 0;
        timer_.start();
    }
    double Stop() {
        Beat();
        timer_.stop();
        return longest_ / 1e6;
    }

private:
    void Beat() {
        const qint64 now = clock_.nsecsElapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

// Handles events until done holds.
void RunUntil(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

QImage Photo(int w, int h) {
    // Smooth gradients with fine detail, so the encoders have real work and the files have
    // a photo's size.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = qRgb((x * 255 / w) ^ (y & 15), (y * 255 / h) ^ (x & 7), ((x + y) * 7) & 255);
    }
    return img;
}

struct Figures {
    double LoadMs = 0;          // from the previous transition's end until the picture was there
    double BlockDuringLoad = 0; // the longest UI block meanwhile
    double TickBlock = 0;       // the timer tick itself (the cycle, up to the first frame)
    double PreparedMs = 0;      // from the tick until the picture was prepared (no transition yet)
    double FirstFrameMs = 0;    // from the tick until the transition's first frame was drawn
    int Width = 0, Height = 0;  // the picture shown
};

Figures Measure(const std::string& file, const std::string& first, TPictureLoading loading) {
    Settings = TSettings{};
    Settings.EffectSpeed2 = 1;
    Settings.ImageInterval = 10000; // the bench ticks the timer itself
    Settings.ImageSequence = 0;     // first, then the picture measured
    Settings.PictureList = {first, file};
    QWidget window;
    window.setGeometry(0, 0, 1920, 1080);
    window.show();
    TRunTavelscreen driver(&window, false, loading);
    driver.TimerTick();
    RunUntil([&] { return driver.Cycles() == 1 && !driver.TransitionControl().Busy(); });

    Figures f;
    Heartbeat beat;
    QElapsedTimer clock;
    clock.start();
    beat.Start();
    if (driver.Prefetch()) RunUntil([&] { return !driver.Prefetch()->Loading(); });
    f.LoadMs = clock.nsecsElapsed() / 1e6;
    f.BlockDuringLoad = beat.Stop();

    int frames = 0;
    driver.TransitionControl().OnProgress = [&](TCustomTavelscreen&) { ++frames; };
    driver.TransitionControl().OnChange = [&](TCustomTavelscreen&) {
        f.PreparedMs = clock.nsecsElapsed() / 1e6;
    };
    clock.restart();
    driver.TimerTick();
    f.TickBlock = clock.nsecsElapsed() / 1e6;
    RunUntil([&] { return driver.Cycles() == 2 && frames > 0; });
    f.FirstFrameMs = clock.nsecsElapsed() / 1e6;
    if (loading == TPictureLoading::Synchronous) {
        f.LoadMs = f.TickBlock;
        f.BlockDuringLoad = f.TickBlock;
    }
    RunUntil([&] { return !driver.TransitionControl().Busy(); });
    driver.TransitionControl().OnProgress = nullptr;
    driver.TransitionControl().OnChange = nullptr;
    f.Width = driver.TransitionControl().Picture().Width();
    f.Height = driver.TransitionControl().Picture().Height();
    return f;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir temp;
    const QString folder = argc > 1 ? QString(argv[1]) : temp.path();
    QDir().mkpath(folder);
    const QString jpeg = folder + "/photo-6000x4000.jpg";
    const QString png = folder + "/photo-10000x10000.png";
    const QString first = folder + "/first.png";
    std::printf("making the pictures ...\n");
    std::fflush(stdout);
    if (!QFile::exists(jpeg)) Photo(6000, 4000).save(jpeg, "JPG", 90);
    if (!QFile::exists(png)) Photo(10000, 10000).save(png, "PNG", 1);
    Photo(640, 480).save(first, "PNG");

    for (const QString& file : {jpeg, png}) {
        // The worker's half alone, as the show would ask for it.
        PictureLoadRequest request;
        request.FileName = file.toStdString();
        request.Width = 1920;
        request.Height = 1080;
        const std::atomic<bool> running{false};
        QElapsedTimer clock;
        clock.start();
        const LoadedPicture loaded = LoadAndFitPicture(request, running);
        std::printf("%s: decoded and fitted to %dx%d in %.1f ms on the calling thread %s\n",
                    QFileInfo(file).fileName().toUtf8().constData(), loaded.Picture.Width(),
                    loaded.Picture.Height(), clock.nsecsElapsed() / 1e6, loaded.Error.c_str());
    }

    {
        // What the heartbeat sees with nothing to do: the machine's own noise.
        Heartbeat beat;
        beat.Start();
        QElapsedTimer clock;
        clock.start();
        RunUntil([&] { return clock.elapsed() >= 1000; });
        std::printf("idle UI thread for 1 s: longest gap between 1 ms heartbeats %.1f ms\n",
                    beat.Stop());
    }
    std::printf("\nthe next picture on a 1920 x 1080 show (ms; goal: longest UI block < 20)\n");
    std::printf("%-22s %-12s %10s %18s %12s %15s %16s  %s\n", "picture", "loading", "load",
                "longest UI block", "tick block", "tick->prepared", "tick->1st frame", "shown");
    for (const QString& file : {jpeg, png}) {
        for (const TPictureLoading loading :
             {TPictureLoading::Asynchronous, TPictureLoading::Synchronous}) {
            const Figures f = Measure(file.toStdString(), first.toStdString(), loading);
            std::printf("%-22s %-12s %10.1f %18.1f %12.1f %15.1f %16.1f  %dx%d\n",
                        QFileInfo(file).fileName().toUtf8().constData(),
                        loading == TPictureLoading::Asynchronous ? "ahead" : "synchronous",
                        f.LoadMs, f.BlockDuringLoad, f.TickBlock, f.PreparedMs, f.FirstFrameMs,
                        f.Width, f.Height);
            std::fflush(stdout);
        }
    }
    return 0;
}
