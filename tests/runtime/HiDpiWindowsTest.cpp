// The slideshow on a screen scaled to 200 %, offscreen: the control works in device pixels, so
// a picture reaches the screen at its full resolution, and captions grow with the scale.

#include "pictures/qt/QtPictureDecoder.h"
#include "runtime/qt/FullscreenForm.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

using namespace imagesaver;

class HiDpiWindowsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QImage noise_;

    // The alpha byte is masked off, so only colour counts; a size mismatch fails before any pixel
    // is compared.
    static bool SameImage(const QImage& a, const QImage& b) {
        if (a.size() != b.size()) return false;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if ((a.pixel(x, y) & 0xffffff) != (b.pixel(x, y) & 0xffffff)) return false;
        return true;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // The rest of the suite assumes a scale of exactly 2, so a screen with another scale fails
        // here, at the start.
        QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
        RegisterQtPictureDecoder();
        // Detail down to the single pixel: a picture drawn at the logical size and doubled
        // cannot pass for it.
        noise_ = QImage(800, 600, QImage::Format_RGB32);
        // A fixed seed gives the same noise on every run, so a failure can be repeated.
        QRandomGenerator random(7);
        for (int y = 0; y < noise_.height(); ++y)
            for (int x = 0; x < noise_.width(); ++x)
                noise_.setPixel(x, y, 0xff000000u | (random.generate() & 0xffffffu));
        QVERIFY(noise_.save(dir_.filePath("noise.bmp")));
    }

    void init() {
        // Settings and SettingsFile are shared, so each test starts from a reset state and changes
        // such as MouseMove do not leak into the next test.
        Settings = TSettings{};
        Settings.EffectSpeed2 = 1;
        Settings.UseEffects = TEffectSet{};
        Settings.PictureList = {dir_.filePath("noise.bmp").toStdString()};
        SettingsFile = IniFile::FromContent("t.002", "");
    }

    void theControlHoldsDevicePixels() {
        TFullscreenForm form;
        form.ShowSaver();
        // The form is 400×300 logical pixels, while the widget and the control hold 800×600 device
        // pixels, which is twice the size.
        QCOMPARE(form.size(), QSize(400, 300));
        TTavelscreenWidget* widget = form.Slideshow()->ControlWidget();
        QCOMPARE(widget->DeviceSize(), QSize(800, 600));
        TTavelscreen& control = form.Slideshow()->TransitionControl();
        QCOMPARE(control.Width(), 800);
        QCOMPARE(control.Height(), 600);
        // One tick starts the first picture; QTRY_VERIFY runs the event loop until the control is
        // idle and at least one frame has been presented.
        form.Slideshow()->TimerTick();
        QTRY_VERIFY(!control.Busy());
        QTRY_VERIFY(widget->FramesPresented() > 0);
        // What reaches the window is the picture pixel for pixel.
        const QImage shown = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), QSize(800, 600));
        QVERIFY(SameImage(shown, noise_));
        QVERIFY(SameImage(widget->PresentedImage(), noise_));
        form.close();
    }

    void mousePositionsReachTheControlInDevicePixels() {
        TFullscreenForm form;
        // Set before ShowSaver so the form starts with it; per the exit rules, a move on its own
        // then does not end the saver.
        Settings.MouseMove = false;
        form.ShowSaver();
        TTavelscreenWidget* widget = form.Slideshow()->ControlWidget();
        int seenX = -1, seenY = -1;
        form.Slideshow()->TransitionControl().OnMouseMove = [&](TCustomTavelscreen&, int x, int y) {
            seenX = x;
            seenY = y;
        };
        QMouseEvent move(QEvent::MouseMove, QPointF(10, 15), widget->mapToGlobal(QPointF(10, 15)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
        // The logical point (10, 15) reaches the handler doubled, as (20, 30).
        QCOMPARE(seenX, 20);
        QCOMPARE(seenY, 30);
        form.close();
    }
};

QTEST_MAIN(HiDpiWindowsTest)
#include "HiDpiWindowsTest.moc"
