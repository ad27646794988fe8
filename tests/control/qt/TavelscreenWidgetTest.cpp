// The control in a real (offscreen) Qt window: the worker thread, the Qt dispatcher, painting
// the back buffer, and transparency over the parent.

#include "control/qt/TavelscreenWidget.h"

#include "control/qt/AnimateThread.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <memory>

using namespace imagesaver;

namespace {

constexpr Pixel kRed = 0xffff0000u;
constexpr Pixel kBlue = 0xff0000ffu;

// A parent that paints itself green, so that what shows through the control is recognisable.
class GreenParent : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::green); }
};

// A mirror as the further monitors have: the control draws into it where it can, and the mirror
// paints magenta where it cannot, so that a refusal shows.
class DrawnMirror : public QWidget {
public:
    explicit DrawnMirror(const TTavelscreenWidget& source) : source_(source) {}
    bool Drawn = false;

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        Drawn = source_.DrawPresented(painter, devicePixelRatioF(), event->region());
        if (!Drawn) painter.fillRect(rect(), Qt::magenta);
    }

private:
    const TTavelscreenWidget& source_;
};

bool WaitIdle(TTavelscreen& c, int ms = 10000) {
    QElapsedTimer t;
    t.start();
    while (c.Busy() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return !c.Busy();
}

Bitmap Noise(int w, int h, std::uint32_t seed) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            b.Row(y)[x] = kOpaque | (seed >> 8);
        }
    return b;
}

// Shows from centred over a plain colour, then starts a transition to to in the given style,
// driven by hand (SetProgress), on the UI thread.
void StartByHand(TTavelscreen& c, const Bitmap& from, const Bitmap& to, int style) {
    c.SetAutoSize(false);
    c.SetCenter(true);
    c.SetColor(0x2040e0);
    c.Threaded = false;
    c.SetPicture(&from);
    c.Start();
    c.SetPicture(&to);
    c.Style = static_cast<TShowStyle>(style);
    c.SetManual(true);
    c.Start();
}

// A 101 × 77 control on screen, in a transition between two 61 × 45 noise pictures (seeds seed
// and seed + 1) driven by hand.
bool ShowInTransition(TTavelscreenWidget& w, Bitmap& from, Bitmap& to, std::uint32_t seed,
                      int style) {
    w.resize(101, 77);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w)) return false;
    from = Noise(61, 45, seed);
    to = Noise(61, 45, seed + 1);
    StartByHand(w.Control(), from, to, style);
    return true;
}

QImage Shot(QWidget& w) {
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage View(const Bitmap& b) {
    return QImage(reinterpret_cast<const uchar*>(b.Data()), b.Width(), b.Height(), b.Width() * 4,
                  QImage::Format_RGB32);
}

} // namespace

class TavelscreenWidgetTest : public QObject {
    Q_OBJECT
private slots:
    void priorityMapsToQtPriorities() {
        const std::pair<TThreadPriority, QThread::Priority> table[] = {
            {tpIdle, QThread::IdlePriority},
            {tpLowest, QThread::LowestPriority},
            {tpLower, QThread::LowPriority},
            {tpNormal, QThread::NormalPriority},
            {tpHigher, QThread::HighPriority},
            {tpHighest, QThread::HighestPriority},
            {tpTimeCritical, QThread::TimeCriticalPriority},
        };
        for (const auto& [ours, qt] : table) QCOMPARE(ToQtPriority(ours), qt);
    }

    void threadedTransitionReachesTheWindow() {
        TTavelscreenWidget w;
        w.resize(64, 48);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        TTavelscreen& c = w.Control();
        c.SetAutoSize(false);
        c.Style = 5;
        c.SetStep(10);
        c.Delay = 1;
        int completes = 0, frames = 0;
        c.OnComplete = [&](TCustomTavelscreen&) { ++completes; };
        c.OnProgress = [&](TCustomTavelscreen&) { ++frames; };
        const Bitmap blue(64, 48, kBlue);
        c.SetPicture(&blue);
        c.Start();
        QVERIFY(c.Busy()); // threaded: Start returns after the first frame
        QVERIFY(WaitIdle(c));
        QCOMPARE(completes, 1);
        QCOMPARE(frames, 10);
        const QImage shot = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shot.pixel(10, 10), QColor(Qt::blue).rgb());
        QCOMPARE(shot.pixel(63, 47), QColor(Qt::blue).rgb());
    }

    void stopAndDestroyDuringATransition() {
        for (int round = 0; round < 2; ++round) {
            auto w = std::make_unique<TTavelscreenWidget>();
            w->resize(32, 32);
            w->show();
            TTavelscreen& c = w->Control();
            c.SetAutoSize(false);
            c.SetStep(1);
            c.Delay = 5;
            int completes = 0;
            c.OnComplete = [&](TCustomTavelscreen&) { ++completes; };
            const Bitmap red(32, 32, kRed);
            c.SetPicture(&red);
            c.Start();
            QTest::qWait(20);
            if (round == 0) {
                c.Stop();
                QVERIFY(!c.Busy());
                QVERIFY(c.Progress() < 100);
            }
            w.reset();                         // waits for a running worker
            QCoreApplication::processEvents(); // late wake-ups are dropped with the widget
            QCOMPARE(completes, 0);
        }
    }

    void transparentColourShowsTheParent() {
        GreenParent parent;
        parent.resize(40, 30);
        auto* w = new TTavelscreenWidget(&parent);
        w->setGeometry(0, 0, 40, 30);
        TTavelscreen& c = w->Control();
        c.SetAutoSize(false);
        c.Transparent = true;
        c.TransparentColor = 0; // black
        c.SetColor(0);          // the background is black: keyed out
        c.SetCenter(true);
        c.Style = 0;
        c.Threaded = false;
        const Bitmap red(10, 10, kRed);
        c.SetPicture(&red);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        c.Start();
        const QImage shot = parent.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shot.pixel(1, 1), QColor(Qt::green).rgb());
        QCOMPARE(shot.pixel(20, 15), QColor(Qt::red).rgb());
    }

    // The window draws the plain scene straight from the frame buffer; every frame must look
    // exactly as the composed back buffer would, borders of the control's colour included.
    void plainSceneMatchesTheBackBuffer_data() {
        QTest::addColumn<int>("style");
        QTest::newRow("wipe") << 6;
        QTest::newRow("circle") << 84;
        QTest::newRow("fade") << 118;
        QTest::newRow("slide") << 129;
        QTest::newRow("shreds") << 127;
    }
    void plainSceneMatchesTheBackBuffer() {
        QFETCH(int, style);
        TTavelscreenWidget w;
        Bitmap from, to;
        QVERIFY(ShowInTransition(w, from, to, 1, style));
        TTavelscreen& c = w.Control();
        QImage kept; // a mirror's copy, taken anew at every frame
        for (int p = 0; p <= 100; p += 10) {
            c.SetProgress(p);
            const QImage shown = Shot(w);
            QVERIFY(c.HandlePaint());
            QCOMPARE(shown, View(c.Buffer()));
            QCOMPARE(w.PresentedImage(), View(c.Buffer()));
            const QImage earlier = kept; // shares the pixels: they must stay as they were
            const QImage earlierPixels = kept.copy();
            w.CopyPresentedImage(kept);
            QCOMPARE(kept, View(c.Buffer()));
            QCOMPARE(earlier, earlierPixels);
        }
        // Held by no one else, the copy's pixels are written where they are.
        const uchar* at = kept.constBits();
        w.CopyPresentedImage(kept);
        QCOMPARE(kept.constBits(), at);
    }

    // A mirror of the control's size gets the picture drawn straight into its image, at every
    // step of a transition (the fade's waiting frames included); one of another size is refused
    // and copies instead.
    void mirrorOfTheSameSizeIsDrawnDirectly_data() {
        QTest::addColumn<int>("style");
        QTest::newRow("wipe") << 6;
        QTest::newRow("fade") << 118;
        QTest::newRow("push") << 129;
    }
    void mirrorOfTheSameSizeIsDrawnDirectly() {
        QFETCH(int, style);
        TTavelscreenWidget w;
        Bitmap from, to;
        QVERIFY(ShowInTransition(w, from, to, 3, style));
        TTavelscreen& c = w.Control();
        DrawnMirror same(w), narrower(w), wider(w);
        same.resize(101, 77);
        narrower.resize(100, 77);
        wider.resize(102, 77);
        for (int p = 0; p <= 100; p += 25) {
            c.SetProgress(p);
            Shot(w); // a paint of the control: a frame reached the screen
            const QImage mirrored = Shot(same);
            QVERIFY(same.Drawn);
            QVERIFY(c.HandlePaint());
            QCOMPARE(mirrored, View(c.Buffer()));
            for (DrawnMirror* refused : {&narrower, &wider}) {
                Shot(*refused);
                QVERIFY(!refused->Drawn);
            }
        }
    }

    // The window's own image: a control inside a larger window composes each frame straight
    // into the window's backing store at its offset (a frame that waits for its paint, the fade
    // and the push, included), and the window's pixels around it are left alone.
    void framesReachTheWindowsOwnImage_data() {
        QTest::addColumn<int>("style");
        QTest::newRow("wipe") << 6;
        QTest::newRow("fade") << 118;
        QTest::newRow("push") << 129;
        QTest::newRow("squeeze") << 134;
    }
    void framesReachTheWindowsOwnImage() {
        QFETCH(int, style);
        GreenParent top;
        top.resize(130, 100);
        auto* w = new TTavelscreenWidget(&top);
        w->move(7, 5);
        w->resize(101, 77);
        top.show();
        QVERIFY(QTest::qWaitForWindowExposed(&top));
        TTavelscreen& c = w->Control();
        const Bitmap from = Noise(61, 45, 5), to = Noise(61, 45, 6);
        StartByHand(c, from, to, style);
        for (int p = 10; p <= 90; p += 20) {
            c.SetProgress(p);
            w->repaint();
            const QImage window = top.screen()
                                      ->grabWindow(top.winId())
                                      .toImage()
                                      .convertToFormat(QImage::Format_RGB32);
            QVERIFY(c.HandlePaint());
            QCOMPARE(window.copy(7, 5, 101, 77), View(c.Buffer()));
            QCOMPARE(window.pixel(3, 3), QColor(Qt::green).rgb());
            QCOMPARE(window.pixel(120, 90), QColor(Qt::green).rgb());
        }
    }

    // The next transition starts from what the window showed, although the window drew it
    // without the back buffer: a larger picture's old image is the previous screen.
    void nextTransitionStartsFromWhatThePlainSceneShowed() {
        TTavelscreenWidget w;
        w.resize(90, 70);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        TTavelscreen& c = w.Control();
        c.SetAutoSize(false);
        c.SetCenter(true);
        c.SetColor(0x00ff00);
        c.Threaded = false;
        const Bitmap small = Noise(40, 30, 3), large = Noise(80, 60, 4);
        c.SetPicture(&small);
        c.Start();
        const QImage before = Shot(w);
        c.SetPicture(&large);
        c.Style = 6;
        QImage after; // the frame at progress 0: the outgoing image
        c.OnProgress = [&](TCustomTavelscreen& s) {
            if (s.Progress() == 0) after = Shot(w);
        };
        c.Start();
        const QRect picture(5, 5, 80, 60);
        QImage expected(90, 70, QImage::Format_RGB32);
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 90; ++x)
                expected.setPixel(
                    x, y, picture.contains(x, y) ? before.pixel(x, y) : QColor(Qt::green).rgb());
        QCOMPARE(after, expected);
    }

    void unthreadedStartReturnsWhenDone() {
        TTavelscreenWidget w;
        w.resize(16, 16);
        w.show();
        TTavelscreen& c = w.Control();
        c.SetAutoSize(false);
        c.Threaded = false;
        c.SetStep(25);
        c.Delay = 1;
        int completes = 0;
        c.OnComplete = [&](TCustomTavelscreen&) { ++completes; };
        const Bitmap blue(16, 16, kBlue);
        c.SetPicture(&blue);
        c.Start();
        QVERIFY(!c.Busy());
        QCOMPARE(completes, 1);
        QCOMPARE(c.Screen(), blue);
    }
};

QTEST_MAIN(TavelscreenWidgetTest)
#include "TavelscreenWidgetTest.moc"
