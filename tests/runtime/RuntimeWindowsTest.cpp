// The slideshow's windows, offscreen: the driver's cycle, the full-screen window's exit rules,
// signals and layout, the preview windows.

#include "pictures/ScrambledPicture.h"
#include "pictures/qt/QtPictureDecoder.h"
#include "runtime/qt/FullscreenForm.h"
#include "runtime/qt/PreviewForm.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

using namespace imagesaver;

namespace {

// A MusicPlayback that only counts its calls, so tests can check that the form starts music once
// on show and stops it once on exit.
class CountingMusic : public MusicPlayback {
public:
    void StartBackgroundMusic() override { ++starts; }
    void ClearAndStop() override { ++stops; }
    int starts = 0;
    int stops = 0;
};

} // namespace

// initTestCase writes three 64×48 pictures into a temporary folder that lives for the whole run,
// and init restores the settings before each test.
class RuntimeWindowsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QStringList pictures_;

    std::string Path(const QString& name) const { return dir_.filePath(name).toStdString(); }

    // Rebuilds the global settings from scratch: the three saved pictures in order, a caption
    // "Bee" for b.png only, and an effect list holding just 12 for c.png.
    void Reset() {
        Settings = TSettings{};
        Settings.EffectSpeed2 = 1; // short transitions
        Settings.ExeFolder = dir_.path().toStdString() + "/";
        Settings.TempPictureBase = Settings.ExeFolder + "tempimagefile";
        for (const QString& p : pictures_) Settings.PictureList.push_back(p.toStdString());
        SettingsFile =
            IniFile::FromContent(Path("t.002"), "[captions]\nb.png=Bee\n[effects]\nc.png=12,\n");
    }

    // Sends a synthetic mouse event at local (10, 10), with the pressed button also set in the
    // buttons state except for moves; the explicit timestamp lets the form tell a repeat delivery
    // of the same event from a new one.
    static void Send(QWidget* w, QEvent::Type type, Qt::MouseButton button, quint64 timestamp) {
        const QPointF at(10, 10);
        QMouseEvent ev(type, at, w->mapToGlobal(at), button,
                       type == QEvent::MouseMove ? Qt::NoButton : button, Qt::NoModifier);
        ev.setTimestamp(timestamp);
        QApplication::sendEvent(w, &ev);
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // Pure red, green and blue fills make the centre pixel of whatever is shown identify the
        // picture.
        const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
        int k = 0;
        for (const char* name : {"a.png", "b.png", "c.png"}) {
            QImage img(64, 48, QImage::Format_RGB32);
            img.fill(colours[k++]);
            QVERIFY(img.save(dir_.filePath(name)));
            pictures_ << dir_.filePath(name);
        }
    }

    void init() { Reset(); }

    void driverWalksTheListInOrder() {
        Settings.ImageSequence = 0;
        Settings.Position = 1;
        QWidget window;
        window.setGeometry(0, 0, 320, 200);
        window.show();
        TRunTavelscreen driver(&window, false);
        // Before any cycle the timer runs at 100 ms; after the cycles it is 3000 ms.
        QCOMPARE(driver.Timer().interval(), 100);
        QVERIFY(driver.Timer().isActive());
        QCOMPARE(driver.ControlWidget()->size(), QSize(320, 200));
        // Step 10 and delay 1 follow from EffectSpeed2 = 1.
        QCOMPARE(driver.TransitionControl().Step(), 10);
        QCOMPARE(int(driver.TransitionControl().Delay), 1);
        // With Position 1, a.png and c.png have no caption entry, so their captions are file names
        // without extension; b.png uses its entry, and the fourth turn wraps back to a.
        const char* captions[] = {"a", "Bee", "c", "a"};
        for (int turn = 0; turn < 4; ++turn) {
            driver.TimerTick();
            // the cycle runs once its picture, loaded ahead on a thread, is there
            QTRY_COMPARE(driver.Cycles(), turn + 1);
            QCOMPARE(driver.PictureIndex(), turn % 3);
            QCOMPARE(QString::fromStdString(driver.TransitionControl().Preparation.CaptionText),
                     QString(captions[turn]));
            QVERIFY(!driver.FirstTick());
            QTRY_VERIFY(!driver.TransitionControl().Busy());
            const Bitmap& shown = driver.TransitionControl().Picture();
            QVERIFY(shown.Width() > 0);
            // Colours are compared with the alpha byte masked off, at the centre pixel of the
            // prepared picture.
            const std::uint32_t expected[] = {0xff0000u, 0x00ff00u, 0x0000ffu};
            QCOMPARE(shown.Row(shown.Height() / 2)[shown.Width() / 2] & 0xffffffu,
                     expected[turn % 3]);
            // The third picture is c.png, whose own effect list holds only 12.
            if (turn == 2) QCOMPARE(int(driver.TransitionControl().Style), 12); // its own list
        }
        QCOMPARE(driver.Timer().interval(), 3000);
        QVERIFY(driver.Timer().isActive()); // re-armed when the transition completed
        // The control widget follows the window's size after a resize.
        window.resize(400, 300);
        QCOMPARE(driver.ControlWidget()->size(), QSize(400, 300));
    }

    // With an empty list the tick does nothing: the driver stays at its first tick and the timer
    // is left stopped.
    void driverWithoutPicturesStartsNothing() {
        Settings.PictureList.clear();
        QWidget window;
        window.resize(100, 100);
        TRunTavelscreen driver(&window, false);
        driver.TimerTick();
        QVERIFY(driver.FirstTick());
        QVERIFY(!driver.Timer().isActive());
    }

    // With interval 0 the first picture is shown and the timer is not re-armed, so the show stays
    // on it.
    void driverIntervalZeroStaysOnTheFirstPicture() {
        Settings.ImageInterval = 0;
        QWidget window;
        window.resize(100, 100);
        window.show();
        TRunTavelscreen driver(&window, false);
        driver.TimerTick();
        QTRY_COMPARE(driver.Cycles(), 1);
        QTRY_VERIFY(!driver.TransitionControl().Busy());
        QVERIFY(!driver.Timer().isActive());
    }

    // Unscrambled in memory: a link planted under the old temporary copy's name is neither
    // written through nor removed, and a picture really named so is left alone.
    void driverUnscramblesInMemory() {
        // UnscrambleFile on a plain picture writes the form that the driver reads back with
        // ImageEncrypt on.
        const std::string scrambled = Path("secret.png");
        QVERIFY(UnscrambleFile(pictures_[0].toStdString(), scrambled));
        {
            std::ofstream victim(Path("victim"));
            victim << "keep";
        }
        // The link sits under TempPictureBase plus .png and points at a file whose content must
        // survive the cycle.
        QVERIFY(QFile::link(QString::fromStdString(Path("victim")),
                            dir_.filePath("tempimagefile.png")));
        // A real file under the same base name with another extension must keep its size, so the
        // driver neither overwrites nor removes it.
        const std::string realName = Path("tempimagefile.jpg");
        QVERIFY(UnscrambleFile(pictures_[1].toStdString(), realName));
        const qint64 realSize = QFileInfo(QString::fromStdString(realName)).size();
        Settings.PictureList = {scrambled};
        Settings.ImageEncrypt = true;
        QWidget window;
        window.resize(200, 100);
        window.show();
        TRunTavelscreen driver(&window, false);
        driver.TimerTick();
        QTRY_COMPARE(driver.Cycles(), 1);
        QTRY_VERIFY(!driver.TransitionControl().Busy());
        const Bitmap& shown = driver.TransitionControl().Picture();
        QVERIFY(shown.Width() > 0);
        // red, as the plain picture
        QCOMPARE(shown.Row(shown.Height() / 2)[shown.Width() / 2] & 0xffffffu, 0xff0000u);
        // The victim must still read "keep" and the link must still exist, so the driver neither
        // wrote through the link nor removed it.
        std::ifstream victim(Path("victim"));
        std::string content;
        victim >> content;
        QCOMPARE(content, std::string("keep"));
        QVERIFY(QFileInfo(dir_.filePath("tempimagefile.png")).isSymLink());
        QCOMPARE(QFileInfo(QString::fromStdString(realName)).size(), realSize);
        // The link is removed by hand so it does not stay in the shared temporary folder for later
        // tests.
        QFile::remove(dir_.filePath("tempimagefile.png"));
    }

    // A FIFO listed as a scrambled picture is skipped at once instead of blocking the window.
    void driverSkipsAScrambledFifo() {
        // Opening a FIFO for reading blocks while no writer exists, so the tick must return within
        // 5 seconds and show nothing.
        const std::string fifo = Path("pipe.png");
        QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
        Settings.PictureList = {fifo};
        Settings.ImageEncrypt = true;
        QWidget window;
        window.resize(200, 100);
        window.show();
        TRunTavelscreen driver(&window, false);
        QElapsedTimer clock;
        clock.start();
        driver.TimerTick(); // blocked in open for ever before
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(driver.TransitionControl().Picture().Empty());
    }

    void previewHasNoCaptionAndPads() {
        Settings.Position = 1;
        TPreviewForm form(0);
        // The preview form has a fixed size, before it is shown.
        QCOMPARE(form.size(), QSize(517, 392));
        form.FormShow();
        QVERIFY(form.Slideshow());
        // The preview pads its picture to the client area and shows no caption even with Position
        // 1.
        QVERIFY(form.Slideshow()->TransitionControl().Preparation.PadToClient);
        form.Slideshow()->TimerTick();
        QTRY_COMPARE(form.Slideshow()->Cycles(), 1);
        QCOMPARE(form.Slideshow()->TransitionControl().Preparation.CaptionText, std::string());
        QTRY_VERIFY(!form.Slideshow()->TransitionControl().Busy());
    }

    void commercePreviewStretchesItsPicture() {
        QImage wide(300, 50, QImage::Format_RGB32);
        wide.fill(Qt::yellow);
        QVERIFY(wide.save(dir_.filePath("static.png")));
        Settings.Build_StaticImage = Path("static.png");
        TCommercePreviewForm form(0);
        form.FormShow();
        // The label sits 4 pixels in and keeps the 300×50 source pixmap, yet the pixel at (150,
        // 100), near its bottom, is yellow, so the wide picture is stretched over the whole label.
        QCOMPARE(form.Image1().geometry(), QRect(4, 4, 152, 112));
        QCOMPARE(form.Image1().pixmap().size(), QSize(300, 50));
        QCOMPARE(form.Image1().grab().toImage().pixelColor(150, 100), QColor(Qt::yellow));

        // A missing static picture leaves the label without a pixmap.
        Settings.Build_StaticImage = Path("missing.png");
        TCommercePreviewForm black(0);
        black.FormShow();
        QVERIFY(black.Image1().pixmap().isNull());
    }

    void fullscreenCoversThePrimaryScreen() {
        CountingMusic music;
        {
            TFullscreenForm form(&music);
            form.ShowSaver();
            QCOMPARE(form.geometry(), QGuiApplication::primaryScreen()->geometry());
            QVERIFY(form.Slideshow());
            QCOMPARE(form.Slideshow()->ControlWidget()->size(), form.size());
            QCOMPARE(music.starts, 1);
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
            // One mirror window is expected for each screen other than the primary.
            QCOMPARE(int(QGuiApplication::screens().size()) - 1, int(form.MirrorWindows().size()));
            // Any key closes the form: it is hidden, music stops once, the slideshow timer stops,
            // and the blank cursor override is removed.
            QTest::keyClick(&form, Qt::Key_A);
            QVERIFY(form.Closed());
            QVERIFY(!form.isVisible());
            QCOMPARE(music.stops, 1);
            QVERIFY(!form.Slideshow()->Timer().isActive());
            QVERIFY(!QGuiApplication::overrideCursor());
        }
    }

    // Moves end the show, at the seventh, only with MouseMove on, the cursor hidden and not
    // Esc-only; a shown cursor or Esc-only also keeps a click from ending it.
    void fullscreenMouseRules_data() {
        QTest::addColumn<bool>("mouseMove");
        QTest::addColumn<bool>("showCursor");
        QTest::addColumn<bool>("onlyEsc");
        QTest::addColumn<int>("movesToExit"); // 0: moves never end it
        QTest::addColumn<bool>("clickEnds");
        QTest::newRow("defaults") << false << false << false << 0 << true;
        QTest::newRow("mouse move") << true << false << false << 7 << true;
        QTest::newRow("cursor shown") << true << true << false << 0 << false;
        QTest::newRow("esc only") << true << false << true << 0 << false;
    }

    void fullscreenMouseRules() {
        QFETCH(bool, mouseMove);
        QFETCH(bool, showCursor);
        QFETCH(bool, onlyEsc);
        QFETCH(int, movesToExit);
        QFETCH(bool, clickEnds);
        Settings.MouseMove = mouseMove;
        Settings.ShowCursor = showCursor;
        Settings.OnlyEscKeyExit = onlyEsc;
        TFullscreenForm form;
        form.ShowSaver();
        QWidget* control = form.Slideshow()->ControlWidget();
        quint64 stamp = 1000;
        // The form must close exactly at move movesToExit and never before; if it never closes,
        // ten moves pass without effect.
        for (int k = 1; k <= 10 && !form.Closed(); ++k) {
            Send(control, QEvent::MouseMove, Qt::NoButton, ++stamp);
            QCOMPARE(form.Closed(), movesToExit != 0 && k >= movesToExit);
        }
        if (form.Closed()) return;
        // A middle click never ends the show; the right click does only as clickEnds says, and
        // Escape ends it in every row.
        Send(control, QEvent::MouseButtonPress, Qt::MiddleButton, ++stamp);
        QVERIFY(!form.Closed());
        Send(control, QEvent::MouseButtonPress, Qt::RightButton, ++stamp);
        QCOMPARE(form.Closed(), clickEnds);
        if (!clickEnds) {
            QTest::keyClick(&form, Qt::Key_Escape);
            QVERIFY(form.Closed());
        }
    }

    // Six distinct moves stay below the limit, and resending the last timestamp adds nothing.
    // MouseTimerTimer restores the allowance, so six more moves are harmless and the seventh ends
    // the show.
    void fullscreenCreditComesBackEverySecond() {
        Settings.MouseMove = true;
        TFullscreenForm form;
        form.ShowSaver();
        quint64 stamp = 5000;
        for (int k = 0; k < 6; ++k) Send(&form, QEvent::MouseMove, Qt::NoButton, ++stamp);
        // The same event seen again on its way to a parent is not counted twice.
        Send(&form, QEvent::MouseMove, Qt::NoButton, stamp);
        QVERIFY(!form.Closed());
        form.MouseTimerTimer();
        for (int k = 0; k < 6; ++k) Send(&form, QEvent::MouseMove, Qt::NoButton, ++stamp);
        QVERIFY(!form.Closed());
        Send(&form, QEvent::MouseMove, Qt::NoButton, ++stamp);
        QVERIFY(form.Closed());
    }

    // Decimal and 0x-prefixed hexadecimal are accepted, as is trailing blank space; empty text,
    // non-numbers and values beyond 32 bits give 0.
    void daemonWindowFromTheEnvironment_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<uint>("id");
        QTest::newRow("decimal") << QByteArray("4194311") << 4194311u;
        QTest::newRow("hexadecimal") << QByteArray("0x400007") << 0x400007u;
        QTest::newRow("trailing blank") << QByteArray("12 ") << 12u;
        QTest::newRow("empty") << QByteArray("") << 0u;
        QTest::newRow("not a number") << QByteArray("window") << 0u;
        QTest::newRow("too large") << QByteArray("0x1ffffffff") << 0u;
    }

    void daemonWindowFromTheEnvironment() {
        QFETCH(QByteArray, value);
        QFETCH(uint, id);
        qputenv("XSCREENSAVER_WINDOW", value);
        QCOMPARE(uint(ScreenSaverDaemonWindow()), id);
        // With the variable unset, the daemon window is 0.
        qunsetenv("XSCREENSAVER_WINDOW");
        QCOMPARE(uint(ScreenSaverDaemonWindow()), 0u);
    }

    // Without DISPLAY there is no X connection, so no id makes a valid ForeignWindow and the form
    // falls back to the primary screen; DISPLAY is put back afterwards only if it was non-empty.
    void withoutAnXServerNoForeignWindowIsUsed() {
        const QByteArray display = qgetenv("DISPLAY");
        qunsetenv("DISPLAY");
        ForeignWindow host(0x400007);
        QVERIFY(!host.Valid());
        ForeignWindow none(0);
        QVERIFY(!none.Valid());
        // A daemon window that cannot be reached leaves the ordinary full-screen window.
        TFullscreenForm form(nullptr, 0x400007);
        form.ShowSaver();
        QCOMPARE(form.geometry(), QGuiApplication::primaryScreen()->geometry());
        form.close();
        if (!display.isEmpty()) qputenv("DISPLAY", display);
    }

    void fullscreenEndsOnTerminationSignals_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

    // raise delivers the signal to this process; the form must then close through the event loop,
    // hence the polling, and stop music exactly once.
    void fullscreenEndsOnTerminationSignals() {
        QFETCH(int, signal);
        CountingMusic music;
        TFullscreenForm form(&music);
        form.ShowSaver();
        ::raise(signal);
        QTRY_VERIFY(form.Closed());
        QCOMPARE(music.stops, 1);
    }
};

QTEST_MAIN(RuntimeWindowsTest)
#include "RuntimeWindowsTest.moc"
