// The slideshow with its pictures loaded ahead on threads: the same show as with synchronous
// loading (pictures, effects, positions and every draw from the generator), a UI that stays
// live while a picture decodes, and an exit that does not wait for a decode.

#include "pictures/PictureDecoderRegistry.h"
#include "pictures/ScrambledPicture.h"
#include "pictures/qt/QtPictureDecoder.h"
#include "platform/Random.h"
#include "runtime/qt/FullscreenForm.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fstream>
#include <mutex>
#include <thread>

using namespace imagesaver;
using namespace std::chrono_literals;

namespace {

// A decoder that holds its thread until the test opens the gate: a picture that takes as long
// to decode as the test wants, with no clock involved.
class Gate {
public:
    DecodedPicture Decode() {
        std::unique_lock lock(mutex_);
        ++inside_;
        ++entered_;
        changed_.notify_all();
        changed_.wait_for(lock, 60s, [&] { return open_; });
        --inside_;
        changed_.notify_all();
        DecodedPicture picture;
        picture.Image = Bitmap(32, 24, 0xff808000u);
        return picture;
    }
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    void Close() {
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    int Entered() {
        std::lock_guard lock(mutex_);
        return entered_;
    }
    int Inside() {
        std::lock_guard lock(mutex_);
        return inside_;
    }
    bool WaitInside(int n) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 20s, [&] { return inside_ == n; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    int inside_ = 0;
    int entered_ = 0;
};

Gate gGate;

// A PNG that takes a little while to decode (".SLOW"), so that the asynchronous cycle meets a
// picture that is not there yet and waits for it.
DecodedPicture DecodeSlowly(PictureInput& input, const std::string&,
                            const PictureLoadOptions& options) {
    std::this_thread::sleep_for(15ms);
    return DecodeWithQt(input, ".PNG", options);
}

// The desktop's decoders and the two above. Complete before any driver reads it.
const PictureDecoderRegistry& TestDecoders() {
    static const PictureDecoderRegistry registry = [] {
        PictureDecoderRegistry r;
        r.Add(QtPictureDecoderEntry());
        r.Add({"slow", {".SLOW"}, {}, DecodeSlowly});
        r.Add({"gate",
               {".GATE"},
               {},
               [](PictureInput&, const std::string&, const PictureLoadOptions&) {
                   return gGate.Decode();
               }});
        return r;
    }();
    return registry;
}

struct Shown {
    int Index;
    std::string File;
    int Style;
    TRect ImageRect;
    std::size_t Picture;
    std::size_t Screen;
    std::uint32_t Seed;
    bool operator==(const Shown&) const = default;
};

std::size_t Hash(const Bitmap& b) {
    std::size_t h = static_cast<std::size_t>(b.Width()) * 31 + static_cast<std::size_t>(b.Height());
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) h = h * 1000003u ^ b.Row(y)[x];
    return h;
}

char* Describe(const Shown& s) {
    return QTest::toString(QString("#%1 %2 style %3 rect (%4,%5,%6,%7) seed %8")
                               .arg(s.Index)
                               .arg(QString::fromStdString(s.File))
                               .arg(s.Style)
                               .arg(s.ImageRect.Left)
                               .arg(s.ImageRect.Top)
                               .arg(s.ImageRect.Right)
                               .arg(s.ImageRect.Bottom)
                               .arg(s.Seed));
}

} // namespace

class PictureLoadingWindowsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

    std::string Path(const QString& name) const { return dir_.filePath(name).toStdString(); }

    void SavePicture(const QString& name, int w, int h, QColor colour) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(colour);
        for (int y = 0; y < h; y += 3) img.setPixelColor(w / 2, y, Qt::white);
        QVERIFY(img.save(dir_.filePath(name), name.endsWith(".jpg") ? "JPG" : "PNG"));
    }

    void Reset() {
        Settings = TSettings{};
        Settings.EffectSpeed2 = 1;      // short transitions
        Settings.ImageInterval = 10000; // the tests tick the timer themselves
        Settings.ExeFolder = dir_.path().toStdString() + "/";
        Settings.TempPictureBase = Settings.ExeFolder + "tempimagefile";
        Settings.UseEffects = ParseEffectList(kDefaultUseEffects);
        SettingsFile = IniFile::FromContent(Path("t.002"), "[effects]\nb.png=131,\n");
    }

    // Runs `cycles` cycles as fast as they complete and notes what each one showed.
    // waited: the cycles whose picture was not there yet when the timer fired.
    std::vector<Shown> RunShow(TPictureLoading loading, int cycles, int* waited = nullptr) {
        std::vector<Shown> shown;
        SetRandSeed(4242);
        QWidget window;
        window.setGeometry(0, 0, 160, 120);
        window.show();
        TRunTavelscreen driver(&window, false, loading);
        for (int turn = 0; turn < cycles; ++turn) {
            // Every other cycle gives the load ahead time to finish before the timer fires.
            if (turn % 2 == 1 && driver.Prefetch())
                (void)QTest::qWaitFor([&] { return !driver.Prefetch()->Loading(); }, 20000);
            driver.TimerTick();
            if (waited && driver.WaitingForPicture()) ++*waited;
            if (!QTest::qWaitFor([&] { return driver.Cycles() == turn + 1; }, 20000)) break;
            if (!QTest::qWaitFor([&] { return !driver.TransitionControl().Busy(); }, 20000)) break;
            TTavelscreen& c = driver.TransitionControl();
            shown.push_back({driver.PictureIndex(), driver.PictureFile(), int(c.Style),
                             c.Preparation.ImageRect, Hash(c.Picture()), Hash(c.Screen()),
                             RandSeed()});
        }
        return shown;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        TRunTavelscreen::Decoders = &TestDecoders();
        SavePicture("a.png", 64, 48, Qt::red);
        SavePicture("b.png", 100, 30, Qt::green);
        SavePicture("big.jpg", 400, 260, Qt::blue);
        SavePicture("tall.png", 40, 200, Qt::yellow);
        SavePicture("c.slow.png", 50, 50, Qt::cyan);
        QVERIFY(QFile::rename(dir_.filePath("c.slow.png"), dir_.filePath("c.slow")));
        std::ofstream(Path("broken.png"), std::ios::binary) << "\x89PNG\r\n\x1a\n not a picture";
        std::ofstream(Path("pic.gate"), std::ios::binary) << "gate";
        for (const char* name : {"a.png", "b.png", "big.jpg", "tall.png", "c.slow", "broken.png"})
            QVERIFY(UnscrambleFile(Path(name), Path(QString("x") + name)));
    }

    void init() {
        Reset();
        gGate.Close();
    }

    void asynchronousShowIsTheSynchronousShow_data() {
        QTest::addColumn<int>("sequence");
        QTest::addColumn<bool>("randomPosition");
        QTest::addColumn<bool>("scrambled");
        QTest::addColumn<bool>("captions");
        QTest::newRow("in order") << 0 << true << false << true;
        QTest::newRow("at random") << 1 << true << false << false;
        QTest::newRow("at random, centred") << 1 << false << false << true;
        QTest::newRow("scrambled, at random") << 1 << true << true << false;
    }

    void asynchronousShowIsTheSynchronousShow() {
        QFETCH(int, sequence);
        QFETCH(bool, randomPosition);
        QFETCH(bool, scrambled);
        QFETCH(bool, captions);
        // Pictures smaller and larger than the window, one that decodes slowly, one that is
        // missing and one that cannot be decoded.
        const QString prefix = scrambled ? "x" : "";
        for (const char* name :
             {"a.png", "big.jpg", "c.slow", "missing.png", "b.png", "broken.png", "tall.png"})
            Settings.PictureList.push_back(Path(prefix + name));
        Settings.ImageSequence = static_cast<std::uint8_t>(sequence);
        Settings.RandomPosition = randomPosition;
        Settings.ImageEncrypt = scrambled;
        Settings.Position = captions ? 1 : 0;
        constexpr int kCycles = 18;
        const std::vector<Shown> sync = RunShow(TPictureLoading::Synchronous, kCycles);
        int waited = 0;
        const std::vector<Shown> async = RunShow(TPictureLoading::Asynchronous, kCycles, &waited);
        QVERIFY(waited > 0); // some cycles waited for their picture
        QCOMPARE(int(sync.size()), kCycles);
        QCOMPARE(int(async.size()), kCycles);
        for (int i = 0; i < kCycles; ++i) {
            if (!(sync[i] == async[i])) {
                const QByteArray at = QByteArray::number(i);
                QFAIL(QByteArray("cycle " + at + ": synchronous " + Describe(sync[i]) +
                                 ", asynchronous " + Describe(async[i]))
                          .constData());
            }
        }
        // The run met every kind of picture, and the generator moved.
        QSet<QString> files;
        for (const Shown& s : sync) files << QString::fromStdString(s.File);
        QVERIFY(files.size() >= 5);
        QVERIFY(sync.back().Seed != 4242u);
    }

    void uiStaysLiveWhileAPictureDecodes() {
        Settings.PictureList = {Path("pic.gate")};
        QWidget window;
        window.setGeometry(0, 0, 160, 120);
        window.show();
        TRunTavelscreen driver(&window, false);
        QVERIFY(gGate.WaitInside(1)); // loading ahead since the driver was made
        driver.TimerTick();
        QVERIFY(driver.WaitingForPicture());
        // Timers, input and painting go on while the decoder holds its thread.
        bool fired = false;
        QTimer::singleShot(10, [&] { fired = true; });
        QTRY_VERIFY(fired);
        QLineEdit edit(&window);
        edit.show();
        QTest::keyClicks(&edit, "live");
        QCOMPARE(edit.text(), QString("live"));
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.repaint();
        QCOMPARE(gGate.Inside(), 1);
        QCOMPARE(driver.Cycles(), 0);
        QVERIFY(driver.WaitingForPicture());
        // The show goes on as soon as the picture is there.
        gGate.Open();
        QTRY_COMPARE(driver.Cycles(), 1);
        QVERIFY(!driver.WaitingForPicture());
        QTRY_VERIFY(!driver.TransitionControl().Busy());
        const Bitmap& shown = driver.TransitionControl().Picture();
        QCOMPARE(shown.Row(shown.Height() / 2)[shown.Width() / 2], 0xff808000u);
    }

    void aResizeWhileWaitingLoadsForTheNewSize() {
        Settings.PictureList = {Path("pic.gate")};
        QWidget window;
        window.setGeometry(0, 0, 160, 120);
        window.show();
        TRunTavelscreen driver(&window, false);
        QVERIFY(gGate.WaitInside(1));
        const int before = gGate.Entered();
        driver.TimerTick();
        window.resize(200, 150); // the picture loading was fitted for the old size
        gGate.Open();
        QTRY_COMPARE(driver.Cycles(), 1);
        QCOMPARE(gGate.Entered(), before + 1); // loaded again for the new size
        QTRY_VERIFY(!driver.TransitionControl().Busy());
        QCOMPARE(driver.TransitionControl().Width(), 200);
    }

    void exitDoesNotWaitForADecode_data() {
        QTest::addColumn<bool>("signal");
        QTest::newRow("SIGTERM") << true;
        QTest::newRow("key press") << false;
    }

    void exitDoesNotWaitForADecode() {
        QFETCH(bool, signal);
        Settings.PictureList = {Path("pic.gate")};
        {
            TFullscreenForm form;
            form.ShowSaver();
            QVERIFY(gGate.WaitInside(1));
            if (signal)
                ::raise(SIGTERM);
            else
                QTest::keyClick(&form, Qt::Key_A);
            QTRY_VERIFY(form.Closed());
            QCOMPARE(gGate.Inside(), 1);
        }
        // The window and its driver are gone; the decode still runs, abandoned.
        QCOMPARE(gGate.Inside(), 1);
        gGate.Open();
        QVERIFY(gGate.WaitInside(0));
        QTest::qWait(20); // whatever it posted finds no driver
    }
};

QTEST_MAIN(PictureLoadingWindowsTest)
#include "PictureLoadingWindowsTest.moc"
