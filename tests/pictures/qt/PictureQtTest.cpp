// The Qt half of picture loading: the plug-in decoder as the engine's fallback, and captions
// through Qt's fonts. Runs offscreen.

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include "pictures/PicturePreparation.h"
#include "pictures/qt/QtPictureCaption.h"
#include "pictures/qt/QtPictureDecoder.h"

using namespace imagesaver;

// Each private slot is a test run by QTEST_MAIN in declaration order, initTestCase first; all of
// them share dir_ for their fixture files.
class PictureQtTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

    // Writes image under name in the fixture folder in the format given, which need not match the
    // extension, and aborts the whole run if the file cannot be written.
    std::string Save(const QImage& image, const QString& name, const char* format) {
        const QString path = dir_.filePath(name);
        if (!image.save(path, format)) qFatal("cannot write fixture");
        return path.toStdString();
    }

    // Counts the pixels for which match returns true, visiting every row and column once.
    static int CountPixels(const Bitmap& b, bool (*match)(Pixel)) {
        int n = 0;
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x) n += match(b.At(x, y));
        return n;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // Registration comes before any load, so formats the engine does not decode itself can
        // reach the Qt decoder in every later test.
        RegisterQtPictureDecoder();
    }

    // A PNG with alpha becomes a bitmap with Color behind it.
    void pngIsFlattenedOntoColor() {
        QImage image(4, 2, QImage::Format_ARGB32);
        // Every pixel starts fully transparent red, so red anywhere in the result would mean the
        // hidden colour leaked through instead of Color.
        image.fill(QColor(255, 0, 0, 0));
        image.setPixelColor(1, 0, QColor(255, 255, 255, 255));
        image.setPixelColor(2, 0, QColor(255, 255, 255, 128));
        Bitmap picture;
        PictureLoadOptions options;
        options.Color = 0xff0000; // blue
        LoadPictureFile(picture, Save(image, "alpha.PNG", "PNG"), options);
        QCOMPARE(picture.Width(), 4);
        // Transparent (0, 0) is pure Color, opaque white (1, 0) stays white, and white at alpha
        // 128 over blue gives red and green of 0x80 with blue 0xff.
        QCOMPARE(picture.At(0, 0), 0xff0000ffu);
        QCOMPARE(picture.At(1, 0), 0xffffffffu);
        QCOMPARE(picture.At(2, 0), 0xff8080ffu);
    }

    void bmpLoadsThroughThePlugIn() {
        QImage image(3, 3, QImage::Format_RGB32);
        image.fill(QColor(10, 20, 30));
        Bitmap picture;
        LoadPictureFile(picture, Save(image, "plain.bmp", "BMP"), {});
        QCOMPARE(picture.Width(), 3);
        // Pixels read as alpha, red, green, blue from the top byte down: 10, 20, 30 become 0x0a,
        // 0x14, 0x1e.
        QCOMPARE(picture.At(2, 2), 0xff0a141eu);
    }

    void wrongFormatBehindTheExtensionFails() {
        QImage image(3, 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        const std::string png = Save(image, "real-png.png", "PNG");
        // The bytes are a PNG but the name says BMP; the load must go by the name and fail with an
        // error that mentions BMP rather than decode the PNG.
        const std::string bmp = (dir_.filePath("png-named.bmp")).toStdString();
        QVERIFY(QFile::copy(QString::fromStdString(png), QString::fromStdString(bmp)));
        Bitmap picture;
        try {
            LoadPictureFile(picture, bmp, {});
            QFAIL("a PNG behind a .bmp name loaded");
        } catch (const PictureError& e) {
            QVERIFY2(std::string(e.what()).find("BMP") != std::string::npos, e.what());
        }
    }

    void unknownExtensionFailsWithTheReason() {
        QFile file(dir_.filePath("notes.xyz"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("hello");
        file.close();
        Bitmap picture;
        try {
            LoadPictureFile(picture, file.fileName().toStdString(), {});
            QFAIL("loaded");
        } catch (const PictureError& e) {
            // The message carries the extension upper-cased, as .XYZ, although the file name is
            // lower case.
            QVERIFY2(std::string(e.what()).find(".XYZ") != std::string::npos, e.what());
        }
    }

    void corruptPngFails() {
        QFile file(dir_.filePath("cut.png"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Sixteen bytes that begin like a PNG and then stop; the length is given explicitly
        // because the literal contains zero bytes.
        file.write("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
        file.close();
        // Starting at 1 × 1 shows that the failed load throws PictureError and leaves the target's
        // width as it was.
        Bitmap picture(1, 1);
        QVERIFY_THROWS_EXCEPTION(PictureError, LoadPictureFile(picture, file.fileName().toStdString(), {}));
        QCOMPARE(picture.Width(), 1);
    }

    void captionBytesAsUtf8ElseWindows1252() {
        QCOMPARE(CaptionString("caf\xc3\xa9"), QString::fromUtf8("caf\xc3\xa9"));
        // Bytes that are not valid UTF-8 fall back to Windows-1252, where 0xE9 is é and 0x80 the
        // euro sign, as the UTF-8 on the right spells out.
        QCOMPARE(CaptionString("caf\xe9 \x80"), QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac"));
        QCOMPARE(CaptionString("plain"), QStringLiteral("plain"));
    }

    void fontFollowsTheSettings() {
        TCaptionFont font;
        font.Name = "MS Sans Serif";
        font.Size = 12;
        font.Bold = font.Italic = font.Underline = font.StrikeOut = true;
        const QFont f = CaptionQFont(font);
        QCOMPARE(f.pixelSize(), 16); // 12 pt at 96 dpi
        QVERIFY(f.bold() && f.italic() && f.underline() && f.strikeOut());
        font.Size = 8;
        // 8 pt is 8 × 96 / 72 ≈ 10.67 pixels, which comes out as 11.
        QCOMPARE(CaptionQFont(font).pixelSize(), 11);
    }

    // The caption is drawn in its colour inside its measured cell, and nowhere else.
    void captionDrawsInsideItsCellInItsColour() {
        QtCaptionRenderer renderer;
        TCaptionFont font;
        font.Name = "DejaVu Sans";
        font.Size = 14;
        font.Color = 0x0000ff; // red
        const TextExtent extent = renderer.MeasureText("Holiday", font);
        // A sanity bound: the measured cell must be large enough to hold seven letters at all.
        QVERIFY(extent.Width > 20 && extent.Height > 10);
        // An opaque black canvas, so every pixel the text touches differs from 0xff000000.
        Bitmap canvas(200, 60, 0xff000000u);
        renderer.DrawText(canvas, 30, 15, "Holiday", font);
        int outside = 0, red = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 200; ++x) {
                const Pixel p = canvas.At(x, y);
                // The cell starts at the draw point (30, 15) and spans the measured extent, with
                // two extra columns allowed on the right.
                const bool inCell = x >= 30 && x < 30 + extent.Width + 2 && y >= 15 && y < 15 + extent.Height;
                if (p != 0xff000000u && !inCell) ++outside;
                if (p == 0xffff0000u) ++red;
                QCOMPARE(p & 0x0000ffffu, 0u); // no green or blue: only red over black
            }
        QCOMPARE(outside, 0);
        // Some pixels must be fully red, not only anti-aliased blends.
        QVERIFY(red > 10);
        TCaptionFont bold = font;
        bold.Bold = true;
        // The bold face may not measure narrower than the regular one.
        QVERIFY(renderer.MeasureText("Holiday", bold).Width >= extent.Width);
    }

    // The whole chain as the control runs it: load, fit, caption at the bottom, pad.
    void loadPictureWithCaption() {
        QImage image(400, 200, QImage::Format_RGB32);
        image.fill(QColor(0, 255, 0));
        const std::string file = Save(image, "green.png", "PNG");
        QtCaptionRenderer renderer;
        PicturePreparation prep;
        prep.CaptionText = "Green";
        prep.CaptionPosition = 3;
        prep.CaptionFont.Color = 0xffffff;
        PictureControl control;
        control.Width = 200;
        control.Height = 150;
        control.Captions = &renderer;
        Bitmap picture;
        // LoadPicture runs the whole chain and returns whether a picture was made; the result
        // fills the full 200 × 150 control.
        QVERIFY(LoadPicture(picture, file, prep, control));
        QCOMPARE(picture.Width(), 200);
        QCOMPARE(picture.Height(), 150);
        // 400 × 200 halved to fit the 200-pixel width gives 200 × 100, which ImageRect records.
        QCOMPARE(prep.ImageRect, (TRect{0, 0, 200, 100}));
        QCOMPARE(picture.At(100, 25), 0xff00ff00u); // the picture, centred
        QCOMPARE(picture.At(100, 10), 0xff000000u); // Color above it
        // White text (anti-aliased) below the picture, where there was only Color.
        const int light = CountPixels(picture, [](Pixel p) { return (p & 0xff) > 0x60 && ((p >> 16) & 0xff) > 0x60; });
        QVERIFY(light > 5);
    }
};

QTEST_MAIN(PictureQtTest)
#include "PictureQtTest.moc"
