// imagesaver-tool prepare, run as an author runs it: whatever the output format, the picture it
// writes is the one the saver's own loading and preparation make, and a PPM is byte for byte
// what Qt's writer makes of it (the path prepare took before it wrote PNG and PPM itself).

#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <fstream>

#include "PictureTestFiles.h"
#include "pictures/PicturePreparation.h"
#include "pictures/qt/QtPictureCaption.h"
#include "pictures/qt/QtPictureDecoder.h"

using namespace imagesaver;

namespace {

// Outcome of one tool run. exitCode stays -1 on a timeout or an abnormal exit, so neither passes
// for 0 or 1.
struct Run {
    int exitCode = -1;
    QString out, err;
};

// Runs the tool binary named by IMAGESAVER_TOOL with a 60-second limit. On timeout it kills the
// process and returns only "timed out" in err.
Run Tool(const QStringList& arguments) {
    QProcess p;
    p.start(QStringLiteral(IMAGESAVER_TOOL), arguments);
    Run r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("timed out");
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Smooth shading with fine detail, so a resampling or cropping fault changes many pixels.
Bitmap Photo(int w, int h) {
    // Red ramps with x, green mixes 3y+x, and blue is x*y/7, each kept to a byte, and every pixel
    // is opaque. For w=1203 at x=600, red is 600*255/1203 = 127.
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.At(x, y) = kOpaque | static_cast<Pixel>((x * 255 / w) << 16) |
                         static_cast<Pixel>(((y * 3 + x) & 0xff) << 8) |
                         static_cast<Pixel>((x * y / 7) & 0xff);
    return b;
}

// Wraps the bitmap's memory without copying it, with a line length of Stride()*4 bytes, so Stride
// counts pixels. The Bitmap must outlive the returned QImage, which is why callers save or write
// it at once.
QImage Borrowed(const Bitmap& b) {
    return QImage(reinterpret_cast<const uchar*>(b.Data()), b.Width(), b.Height(),
                  static_cast<qsizetype>(b.Stride()) * 4, QImage::Format_RGB32);
}

bool SamePixels(const QImage& image, const Bitmap& b) {
    // Converts first, so a palette or other stored format compares by colour. A size mismatch
    // fails before any pixel is read.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    if (rgb.width() != b.Width() || rgb.height() != b.Height()) return false;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if ((rgb.pixel(x, y) | kOpaque) != b.At(x, y)) return false;
    return true;
}

QByteArray Contents(const QString& path) {
    QFile f(path);
    // Returns an empty array when the file cannot be opened.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const test::Bytes& bytes) {
    // Writes in binary mode so the encoded bytes reach the file unchanged on every platform.
    std::ofstream(path.toStdString(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// What the options below ask of prepare; the rest stays at prepare's defaults.
struct Case {
    // Goes into PicturePreparation::FitMode as a byte. The test rows use 0, 1, 2 and 255.
    int fit = 0;
    // The background colour. It fills the bands and margins and, through ColorToPixel, the
    // previous picture.
    std::uint32_t color = 0;
    // A width of 0 means there is no previous picture (see Expected).
    PictureSize previous;
    bool padToClient = false;
    // Mirrors --no-auto-rotate: false only for the row that passes it.
    bool autoRotate = true;
    std::string caption; // below the picture, in the default font, white
};

// The saver's own path, in this process: load for the screen, prepare.
Bitmap Expected(const QString& picture, PictureSize screen, const Case& c) {
    // Screen size, colour, rotation and desktop decoders, as prepare is asked for them on its
    // command line.
    PictureControl control;
    control.Width = screen.Width;
    control.Height = screen.Height;
    control.Color = c.color;
    control.AutoRotate = c.autoRotate;
    control.Decoders = &DesktopPictureDecoders();
    PicturePreparation prep;
    prep.FitMode = static_cast<std::uint8_t>(c.fit);
    prep.PadToClient = c.padToClient;
    // The previous picture is a plain bitmap of the background colour, at the size the row gives.
    if (c.previous.Width > 0)
        prep.PreviousPicture =
            Bitmap(c.previous.Width, c.previous.Height, ColorToPixel(control.Color));
    // Declared outside the if, because control keeps a pointer to it until PreparePicture has run.
    QtCaptionRenderer captions;
    if (!c.caption.empty()) {
        prep.CaptionText = c.caption;
        prep.CaptionPosition = 1;
        prep.CaptionFont.Color = 0xffffff;
        // A caption renderer is attached only when there is a caption, so the other rows prepare
        // without one.
        control.Captions = &captions;
    }
    Bitmap out;
    // The options for loading come from both the preparation and the control. The full size
    // returned is passed on to PreparePicture.
    const PictureSize full =
        LoadPictureFile(out, picture.toStdString(), LoadOptionsFor(prep, control));
    // qFatal ends the whole test program, not just this row.
    if (!PreparePicture(out, prep, control, full)) qFatal("preparation failed");
    return out;
}

} // namespace

class PrepareCommandTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString Path(const QString& name) const { return dir_.filePath(name); }

private slots:
    // Fixtures of uneven sizes. The turned and progressive JPEGs pass MakeJpeg extra arguments,
    // and odd.png is saved through Qt from a borrowed bitmap.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        WriteBytes(Path("large.jpg"), test::MakeJpeg(Photo(1203, 797), 90));
        WriteBytes(Path("small.jpg"), test::MakeJpeg(Photo(301, 199), 90));
        WriteBytes(Path("turned.jpg"), test::MakeJpeg(Photo(900, 500), 90, 6));
        WriteBytes(Path("progressive.jpg"), test::MakeJpeg(Photo(1001, 667), 85, 0, true));
        QVERIFY(Borrowed(Photo(333, 77)).save(Path("odd.png")));
    }

    // clang-format off
    void writesWhatTheSaverPrepares_data() {
        // Every column after options repeats in Case form what options asks of the tool. A row
        // that changes one must change the other to match.
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("fit");
        QTest::addColumn<bool>("padToClient");
        QTest::addColumn<int>("previousWidth");
        QTest::addColumn<int>("previousHeight");
        QTest::addColumn<bool>("autoRotate");
        QTest::addColumn<uint>("color");
        QTest::addColumn<QString>("caption");
        QTest::newRow("shrunk at a reduced scale") << "large.jpg" << "640x480" << QStringList{} << 0 << false << 0 << 0 << true << 0u << "";
        QTest::newRow("shrunk to an odd size") << "large.jpg" << "333x201" << QStringList{} << 0 << false << 0 << 0 << true << 0u << "";
        QTest::newRow("progressive, shrunk") << "progressive.jpg" << "500x500" << QStringList{} << 0 << false << 0 << 0 << true << 0u << "";
        QTest::newRow("turned, shrunk") << "turned.jpg" << "640x480" << QStringList{} << 0 << false << 0 << 0 << true << 0u << "";
        QTest::newRow("turned, kept as stored") << "turned.jpg" << "640x480" << QStringList{"--no-auto-rotate"} << 0 << false << 0 << 0 << false << 0u << "";
        QTest::newRow("cropped") << "large.jpg" << "640x480" << QStringList{"--fit", "1"} << 1 << false << 0 << 0 << true << 0u << "";
        QTest::newRow("cropped, one side banded") << "small.jpg" << "250x480" << QStringList{"--fit", "1", "--color", "0x336699"} << 1 << false << 0 << 0 << true << 0x336699u << "";
        QTest::newRow("always scaled: enlarged") << "small.jpg" << "640x480" << QStringList{"--fit", "2"} << 2 << false << 0 << 0 << true << 0u << "";
        QTest::newRow("left alone, padded to the screen") << "small.jpg" << "640x480" << QStringList{"--fit", "255", "--pad-to-client", "--color", "0x102030"} << 255 << true << 0 << 0 << true << 0x102030u << "";
        QTest::newRow("margins over a larger previous picture") << "small.jpg" << "640x480" << QStringList{"--previous", "500x400", "--color", "0xabcdef"} << 0 << false << 500 << 400 << true << 0xabcdefu << "";
        QTest::newRow("PNG, odd sizes") << "odd.png" << "101x37" << QStringList{} << 0 << false << 0 << 0 << true << 0u << "";
        // --font-color 0xffffff matches the white that Expected sets for every caption.
        QTest::newRow("caption: through Qt's fonts") << "large.jpg" << "640x480" << QStringList{"--caption", "Lakeside at dusk", "--font-color", "0xffffff"} << 0 << false << 0 << 0 << true << 0u << "Lakeside at dusk";
    }
    // clang-format on

    void writesWhatTheSaverPrepares() {
        QFETCH(QString, picture);
        QFETCH(QString, size);
        QFETCH(QStringList, options);
        QFETCH(int, fit);
        QFETCH(bool, padToClient);
        QFETCH(int, previousWidth);
        QFETCH(int, previousHeight);
        QFETCH(bool, autoRotate);
        QFETCH(uint, color);
        QFETCH(QString, caption);
        // "640x480" splits into 640 and 480.
        const QStringList parts = size.split('x');
        const PictureSize screen{parts[0].toInt(), parts[1].toInt()};
        Case c;
        c.fit = fit;
        c.color = color;
        c.padToClient = padToClient;
        c.previous = {previousWidth, previousHeight};
        c.autoRotate = autoRotate;
        c.caption = caption.toStdString();
        // The reference picture, prepared in this process by the saver's own code.
        const Bitmap expected = Expected(Path(picture), screen, c);

        const QString expectedPpm = Path("expected.ppm");
        // The PPM reference comes from Qt's writer, so the tool's own PPM must match Qt's byte for
        // byte.
        QVERIFY(QImageWriter(expectedPpm, "ppm").write(Borrowed(expected)));
        // PNG and PPM come from the engine's writers, in either case of extension; BMP still
        // goes through Qt's.
        for (const QString name : {"out.ppm", "out.PPM", "out.png", "out.PNG", "out.bmp"}) {
            const QString out = Path(name);
            // Removing the file first means a leftover from an earlier row cannot pass for this
            // run's output.
            QFile::remove(out);
            const Run r =
                Tool(QStringList{"prepare", Path(picture), "--size", size, "-o", out} + options);
            QVERIFY2(r.exitCode == 0, qPrintable(name + ": " + r.err));
            // stdout must begin with the size of the prepared picture, which can differ from
            // --size, for example when margins or padding change it.
            QVERIFY2(
                r.out.startsWith(
                    QStringLiteral("size %1x%2\n").arg(expected.Width()).arg(expected.Height())),
                qPrintable(r.out));
            // Only PPM is compared byte for byte. PNG and BMP are checked by their decoded pixels
            // alone.
            if (name.endsWith("ppm", Qt::CaseInsensitive))
                QVERIFY2(Contents(out) == Contents(expectedPpm), qPrintable(name));
            // QImage reads the written file back, and its pixels must equal the reference for
            // every format.
            QVERIFY2(SamePixels(QImage(out), expected), qPrintable(name));
        }
    }

    // The program people run prepares engine-only pictures itself and hands every other command
    // line to the full program: help, mistakes and the other commands answer as before.
    void otherCommandLinesAnswerAsBefore_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        // Searched in stdout and stderr together, so it does not matter which stream an answer
        // uses.
        QTest::addColumn<QString>("output"); // part of stdout + stderr
        QTest::newRow("help lists every command") << QStringList{"--help"} << 0 << "transition";
        QTest::newRow("prepare's help")
            << QStringList{"prepare", "--help"} << 0 << "--pad-to-client";
        // With no arguments at all the tool exits 1 and mentions a subcommand.
        QTest::newRow("no command") << QStringList{} << 1 << "subcommand";
        // x.jpg does not exist. The row passes only if the output names --fit, with exit code 1.
        QTest::newRow("fit out of range")
            << QStringList{"prepare", "x.jpg", "--size", "10x10", "--fit", "300", "-o", "x.ppm"}
            << 1 << "--fit";
        QTest::newRow("size missing")
            << QStringList{"prepare", "x.jpg", "-o", "x.ppm"} << 1 << "--size";
        QTest::newRow("bad size") << QStringList{"prepare", "x.jpg", "--size", "big", "-o", "x.ppm"}
                                  << 1 << "--size wants WIDTHxHEIGHT";
        QTest::newRow("missing picture")
            << QStringList{"prepare", "/nonexistent/x.jpg", "--size", "10x10", "-o", "x.ppm"} << 1
            << "/nonexistent/x.jpg";
        // A command other than prepare: it must still exit 0 and name imagesaver-tool.
        QTest::newRow("another command") << QStringList{"version"} << 0 << "imagesaver-tool";
    }
    void otherCommandLinesAnswerAsBefore() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        const Run r = Tool(arguments);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2((r.out + r.err).contains(output), qPrintable(r.out + r.err));
    }

    // One row for each writer: the engine's PNG writer, the engine's PPM writer, and Qt's BMP
    // writer.
    void anUnwritableOutputIsAClearError_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("png") << "out.png";
        QTest::newRow("ppm") << "out.ppm";
        QTest::newRow("bmp, through Qt") << "out.bmp";
    }
    void anUnwritableOutputIsAClearError() {
        QFETCH(QString, name);
        // Nested folders that do not exist, so no writer can create the file.
        const QString out = Path("no/such/folder/" + name);
        const Run r = Tool({"prepare", Path("small.jpg"), "--size", "100x100", "-o", out});
        QCOMPARE(r.exitCode, 1);
        // The message must contain the full output path as given.
        QVERIFY2(r.err.contains("cannot write " + out), qPrintable(r.err));
    }
};

// Unlike the frame test, this one starts a full application object; the caption row renders
// through Qt's fonts in this process.
QTEST_MAIN(PrepareCommandTest)
#include "PrepareCommandTest.moc"
