// The control in a real (offscreen) Qt window: the worker thread, the Qt dispatcher, painting
// the back buffer, and transparency over the parent.

#include "control/qt/TavelscreenWidget.h"

#include "control/qt/AnimateThread.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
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

bool WaitIdle(TTavelscreen& c, int ms = 10000) {
    QElapsedTimer t;
    t.start();
    while (c.Busy() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return !c.Busy();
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
