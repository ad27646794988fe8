// The full-screen window over three virtual monitors: mirrored or spanned.

#include "runtime/qt/FullscreenForm.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QScreen>
#include <QtTest>

using namespace imagesaver;

// Each test resets the global Settings and SettingsFile in init, then builds a TFullscreenForm on
// Qt's offscreen platform, which the test run expects to report exactly three screens.
class MonitorWindowsTest : public QObject {
    Q_OBJECT

private:
    // The offscreen platform picks its primary screen itself, whatever the file's order.
    static QRect Primary() { return QGuiApplication::primaryScreen()->geometry(); }
    // Returns the geometries of every screen except the primary, in the order
    // QGuiApplication::screens() lists them; the mirror assertions pair mirror k with the k-th
    // entry of this list.
    static QList<QRect> Others() {
        QList<QRect> others;
        for (QScreen* s : QGuiApplication::screens())
            if (s != QGuiApplication::primaryScreen()) others << s->geometry();
        return others;
    }

private slots:
    // Qt Test calls this before every test function, so no setting leaks between them; the screen
    // count check fails each test early if the platform was not set up with three monitors.
    void init() {
        Settings = TSettings{};
        SettingsFile = IniFile::FromContent("t.002", "");
        QCOMPARE(QGuiApplication::screens().size(), 3);
    }

    void sameMonitorMirrorsOntoTheOthers() {
        Settings.ImageSameMonitor = true;
        TFullscreenForm form;
        form.ShowSaver();
        QCOMPARE(form.geometry(), Primary());
        const QList<QRect> others = Others();
        QCOMPARE(form.MirrorWindows().size(), std::size_t(2));
        QCOMPARE(form.MirrorWindows()[0]->geometry(), others[0]);
        QCOMPARE(form.MirrorWindows()[1]->geometry(), others[1]);
        // The mirrors copy the main control's picture, stretched to their size.
        QTRY_VERIFY(!form.MirrorWindows()[0]->LastCopy().isNull());
        QCOMPARE(form.MirrorWindows()[0]->LastCopy().size(), Primary().size());
        // Input on a mirror window counts as well.
        QPointer<QWidget> mirror = form.MirrorWindows()[1].get();
        QTest::keyClick(mirror.data(), Qt::Key_Space);
        // A single key press on any mirror closes the whole form and empties its mirror list at
        // once.
        QVERIFY(form.Closed());
        QVERIFY(form.MirrorWindows().empty());
        // Flushing deferred deletions lets the QPointer show that the mirror widget was destroyed,
        // not only dropped from the list.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(mirror.isNull());
    }

    void spanningCoversTheBoundingBoxOfAllMonitors() {
        Settings.ImageSameMonitor = false;
        TFullscreenForm form;
        form.ShowSaver();
        // The expected box is three monitors 800, 640 and 320 wide, side by side from the origin,
        // with 600 as the tallest height.
        const QRect spanned(0, 0, 800 + 640 + 320, 600);
        QCOMPARE(form.geometry(), spanned);
        QVERIFY(form.MirrorWindows().empty());
        QCOMPARE(form.Slideshow()->ControlWidget()->size(), spanned.size());
    }
};

QTEST_MAIN(MonitorWindowsTest)
#include "MonitorWindowsTest.moc"
