// The engine's PNG and PPM writers against the desktop's own reader and writer: what is written
// reads back as the very bitmap, at awkward sizes too, and a PPM is byte for byte what Qt's
// writer makes of the same pixels.

#include "pictures/PictureFileWriter.h"
#include "pictures/qt/QtPictureDecoder.h"

#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtTest>

using namespace imagesaver;

namespace {

// A distinct colour per pixel, in every channel, so that a swapped channel, a shifted row or a
// lost column shows.
Bitmap Noise(int w, int h) {
    // Seeding from the size gives each data row its own pattern; each pixel advances a linear
    // congruential generator and keeps bits 8 to 31 of its state as the colour, always opaque.
    Bitmap b(w, h);
    std::uint32_t s = static_cast<std::uint32_t>(w * 31 + h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            s = s * 1664525u + 1013904223u;
            b.At(x, y) = kOpaque | (s >> 8 & 0xffffffu);
        }
    return b;
}

// Wraps the bitmap's pixels in a QImage without copying them, Stride() pixels of 4 bytes per row;
// the bitmap must outlive the image, as it does inside ppmIsWhatQtWrites.
QImage Borrowed(const Bitmap& b) {
    return QImage(reinterpret_cast<const uchar*>(b.Data()), b.Width(), b.Height(),
                  static_cast<qsizetype>(b.Stride()) * 4, QImage::Format_RGB32);
}

// Converting first accepts whatever format the reader returned; OR-ing kOpaque makes the
// comparison indifferent to the alpha byte of the read pixel.
bool SamePixels(const QImage& image, const Bitmap& b) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    if (rgb.width() != b.Width() || rgb.height() != b.Height()) return false;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if ((rgb.pixel(x, y) | kOpaque) != b.At(x, y)) return false;
    return true;
}

// An unreadable file gives an empty array, which the callers treat as a failure.
QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Data-driven slots: each name_data slot adds rows that its test slot reads with QFETCH, and the
// test runs once per row.
class PictureWriterQtTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // One-row and one-column pictures, odd widths such as 17, 333 and 1025, and one very tall
    // picture catch mistakes at row and column ends.
    static void AddSizes() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("1x1") << 1 << 1;
        QTest::newRow("2x1") << 2 << 1;
        QTest::newRow("1x2") << 1 << 2;
        QTest::newRow("3x5") << 3 << 5;
        QTest::newRow("17x1") << 17 << 1;
        QTest::newRow("1x17") << 1 << 17;
        QTest::newRow("333x77") << 333 << 77;
        QTest::newRow("1025x3") << 1025 << 3;
        QTest::newRow("rows in more than one batch 7x20001") << 7 << 20001;
    }

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void pngReadsBackAsTheBitmap_data() { AddSizes(); }
    void pngReadsBackAsTheBitmap() {
        QFETCH(int, width);
        QFETCH(int, height);
        const Bitmap picture = Noise(width, height);
        const QString path = dir_.filePath("round.png");
        // Every data row writes the same path, so each write replaces the previous row's file.
        WritePictureFile(picture, path.toStdString(), PictureFileFormat::Png);
        QImage back(path, "PNG");
        QVERIFY(!back.isNull());
        // The writer leaves out alpha, so Qt must read the file as opaque RGB.
        QVERIFY(!back.hasAlphaChannel());
        QVERIFY(SamePixels(back, picture));
        // And through the saver's own loader, which takes PNGs from the desktop's plug-in.
        Bitmap loaded;
        PictureLoadOptions options;
        options.Decoders = &DesktopPictureDecoders();
        LoadPictureFile(loaded, path.toStdString(), options);
        // The bitmap compare covers size and every pixel, so the loader must give back exactly the
        // opaque pixels that were written.
        QVERIFY(loaded == picture);
    }

    void ppmIsWhatQtWrites_data() { AddSizes(); }
    void ppmIsWhatQtWrites() {
        QFETCH(int, width);
        QFETCH(int, height);
        const Bitmap picture = Noise(width, height);
        const QString ours = dir_.filePath("ours.ppm"), qts = dir_.filePath("qt.ppm");
        WritePictureFile(picture, ours.toStdString(), PictureFileFormat::Ppm);
        // Qt's own PPM writer is the reference: the two files must match byte for byte, header
        // included, and the engine's file must also read back as the same pixels.
        QImageWriter writer(qts, "ppm");
        QVERIFY(writer.write(Borrowed(picture)));
        const QByteArray a = Contents(ours), b = Contents(qts);
        QVERIFY(!a.isEmpty());
        QCOMPARE(a.size(), b.size());
        QVERIFY(a == b);
        QVERIFY(SamePixels(QImage(ours, "PPM"), picture));
    }

    // An existing file is replaced, not appended to or left longer than the new picture.
    void writingReplacesALongerFile() {
        // A 300 × 300 picture first leaves a file far longer than the 5 × 4 one that replaces it.
        const QString path = dir_.filePath("replace.png");
        WritePictureFile(Noise(300, 300), path.toStdString(), PictureFileFormat::Png);
        const Bitmap small = Noise(5, 4);
        WritePictureFile(small, path.toStdString(), PictureFileFormat::Png);
        QVERIFY(SamePixels(QImage(path, "PNG"), small));
    }

    // Only the last extension counts, in any letter case; a name with no dot, a folder called .png
    // and formats the writer does not make all give Other.
    void formatComesFromTheExtension_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("format");
        QTest::newRow("png") << "out.png" << int(PictureFileFormat::Png);
        QTest::newRow("PNG") << "dir/OUT.PNG" << int(PictureFileFormat::Png);
        QTest::newRow("ppm") << "a.b.ppm" << int(PictureFileFormat::Ppm);
        QTest::newRow("PpM") << "x.PpM" << int(PictureFileFormat::Ppm);
        QTest::newRow("bmp") << "x.bmp" << int(PictureFileFormat::Other);
        QTest::newRow("pgm") << "x.pgm" << int(PictureFileFormat::Other);
        QTest::newRow("none") << "png" << int(PictureFileFormat::Other);
        QTest::newRow("folder named .png") << "a.png/picture" << int(PictureFileFormat::Other);
    }
    void formatComesFromTheExtension() {
        QFETCH(QString, name);
        QFETCH(int, format);
        QCOMPARE(int(PictureFileFormatOf(name.toStdString())), format);
    }

    void failuresNameTheFile_data() {
        QTest::addColumn<int>("format");
        QTest::newRow("png") << int(PictureFileFormat::Png);
        QTest::newRow("ppm") << int(PictureFileFormat::Ppm);
    }
    void failuresNameTheFile() {
        QFETCH(int, format);
        const auto f = static_cast<PictureFileFormat>(format);
        // The folder does not exist, so the write fails, and the error message must contain the
        // full path.
        const std::string missing = dir_.filePath("no/such/folder/out.x").toStdString();
        try {
            WritePictureFile(Noise(4, 4), missing, f);
            QFAIL("wrote into a missing folder");
        } catch (const PictureError& e) {
            QVERIFY2(std::string(e.what()).find(missing) != std::string::npos, e.what());
        }
        // A full device fails the write rather than reporting a picture that is not there.
        if (QFile::exists("/dev/full")) {
            QVERIFY_THROWS_EXCEPTION(PictureError,
                                     WritePictureFile(Noise(400, 400), "/dev/full", f));
        }
        // An empty bitmap has nothing to write and must be refused with PictureError too.
        QVERIFY_THROWS_EXCEPTION(
            PictureError, WritePictureFile(Bitmap(), dir_.filePath("empty.x").toStdString(), f));
    }
};

QTEST_MAIN(PictureWriterQtTest)
#include "PictureWriterQtTest.moc"
