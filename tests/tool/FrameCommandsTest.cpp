// The effects, frame and gallery commands, run as an author runs them, on small generated PNGs.

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "effects/Effect.h"

namespace {

// Outcome of one tool run. exitCode stays -1 when the run timed out or the process did not exit
// normally, so a test that expects 0 or 1 fails in either case.
struct Run {
    int exitCode = -1;
    QString out, err;
};

// Starts the tool binary named by the IMAGESAVER_TOOL macro and waits up to 60 seconds. On timeout
// it kills the process and waits for it to end, then returns a Run whose only content is err set
// to "timed out".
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
    // A crash reports -1 rather than the exit code Qt gives an abnormal exit, so it never passes
    // for success (0) or for a clean error (1).
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // Both pipes are read in full only after the process has ended.
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Pictures with a distinct colour per pixel, so any misplaced pixel shows.
QImage Picture(int w, int h, int seed) {
    // Format_RGB32 is also what Load converts to, so the pictures compare with == against loaded
    // frames.
    QImage image(w, h, QImage::Format_RGB32);
    // Each channel wraps at 256. For seed 1 at x=3, y=2: red 21+50=71, green 10+90=100, blue
    // 6+1=7. Seeds 1 and 2 differ by 50 in red at every pixel, so the outgoing and incoming
    // pictures share no pixel.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y,
                           qRgb((x * 7 + seed * 50) & 0xff, (y * 5 + seed * 90) & 0xff,
                                (x * y + seed) & 0xff));
    return image;
}

// Loads the PNG and converts it to RGB32 so the comparison ignores the format the tool saved in. A
// missing or unreadable file yields a null image, which never equals a reference picture.
QImage Load(const QString& path) {
    QImage image(path, "PNG");
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

class FrameCommandsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Fixture paths in the temporary folder, written once by initTestCase. notAPicture has a .png
    // name but holds text.
    QString oldPng, newPng, otherSizePng, notAPicture;
    // The in-memory originals that frame output is compared with, pixel for pixel.
    QImage oldImage, newImage;

    QString Path(const QString& name) const { return dir.filePath(name); }
    // Builds the frame command line with both fixtures. The extra arguments in more, such as
    // --step or --seed, follow "-o out".
    Run Frame(int style, int progress, const QString& out, const QStringList& more = {}) {
        return Tool(QStringList{"frame", "--from", oldPng, "--to", newPng, "--style",
                                QString::number(style), "--progress", QString::number(progress),
                                "-o", out} +
                    more);
    }

private slots:
    // The outgoing and incoming pictures are both 40x30. otherSizePng is 41x30, one column wider,
    // so it trips the same-size check.
    void initTestCase() {
        QVERIFY(dir.isValid());
        oldImage = Picture(40, 30, 1);
        newImage = Picture(40, 30, 2);
        oldPng = Path("old.png");
        newPng = Path("new.png");
        otherSizePng = Path("other.png");
        notAPicture = Path("text.png");
        QVERIFY(oldImage.save(oldPng));
        QVERIFY(newImage.save(newPng));
        QVERIFY(Picture(41, 30, 3).save(otherSizePng));
        QFile text(notAPicture);
        QVERIFY(text.open(QIODevice::WriteOnly));
        // The QFile closes when text leaves scope, so the text is on disk before any test runs.
        text.write("not a picture\n");
    }

    // Expects exactly kEffectCount non-empty lines on stdout, each "number<TAB>name" counting from
    // 1 in catalogue order.
    void effectsListsTheCatalogueInOrder() {
        const Run r = Tool({"effects"});
        QCOMPARE(r.exitCode, 0);
        const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), imagesaver::kEffectCount);
        for (int n = 1; n <= imagesaver::kEffectCount; ++n)
            QCOMPARE(lines[n - 1], QStringLiteral("%1\t%2").arg(n).arg(
                                       QString::fromUtf8(imagesaver::Effects(n).Name)));
    }

    void everyStyleAtProgress100IsTheIncomingPicture() {
        // Style 0 is tested along with 1..kEffectCount. At progress 100, each one must give
        // exactly the incoming picture.
        for (int style = 0; style <= imagesaver::kEffectCount; ++style) {
            const QString out = Path(QStringLiteral("end%1.png").arg(style));
            const Run r = Frame(style, 100, out);
            QVERIFY2(r.exitCode == 0,
                     qPrintable(QStringLiteral("style %1: %2").arg(style).arg(r.err)));
            // Exact equality: a single pixel off at the end of any style fails, and the failure
            // message names the style.
            QVERIFY2(Load(out) == newImage, qPrintable(QStringLiteral("style %1").arg(style)));
        }
    }

    void progress0KeepsTheOutgoingPicture() {
        // A sample of styles, from 5 to 150, each of which must still show the outgoing picture
        // untouched at progress 0.
        for (int style : {5, 60, 118, 122, 128, 136, 150}) {
            const QString out = Path(QStringLiteral("start%1.png").arg(style));
            QCOMPARE(Frame(style, 0, out).exitCode, 0);
            QVERIFY2(Load(out) == oldImage, qPrintable(QStringLiteral("style %1").arg(style)));
        }
    }

    void pushRightAtHalfway() {
        // X = 20: the right half of the incoming picture, then the left half of the outgoing.
        const QString out = Path("push.png");
        QCOMPARE(Frame(128, 50, out).exitCode, 0);
        const QImage frame = Load(out);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                // At x=0 the frame shows incoming column 20; at x=19, incoming column 39; at x=20,
                // outgoing column 0; and at x=39, outgoing column 19.
                const QRgb want = x < 20 ? newImage.pixel(x + 20, y) : oldImage.pixel(x - 20, y);
                QVERIFY2(frame.pixel(x, y) == want,
                         qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            }
    }

    void stepChangesTheBlindsPitch() {
        const QString a = Path("blind4.png"), b = Path("blind1.png");
        // Run a has no --step and uses the tool's default pitch. Run b asks for a pitch of 1, so
        // the two halfway frames must differ.
        QCOMPARE(Frame(136, 50, a).exitCode, 0);
        QCOMPARE(Frame(136, 50, b, {"--step", "1"}).exitCode, 0);
        QVERIFY(Load(a) != Load(b));
    }

    void seedMakesRandomStylesRepeatable() {
        const QString a = Path("r1.png"), b = Path("r2.png"), c = Path("r3.png");
        // Style 127 draws on the seed. The same seed must repeat the frame exactly, and another
        // seed must change it.
        QCOMPARE(Frame(127, 50, a, {"--seed", "7"}).exitCode, 0);
        QCOMPARE(Frame(127, 50, b, {"--seed", "7"}).exitCode, 0);
        QCOMPARE(Frame(127, 50, c, {"--seed", "8"}).exitCode, 0);
        QVERIFY(Load(a) == Load(b));
        QVERIFY(Load(a) != Load(c));
    }

    // clang-format off
    void badInputIsAClearError_data() {
        QTest::addColumn<QStringList>("arguments");
        // A row passes when its expected text appears anywhere in stderr. An empty message matches
        // any stderr.
        QTest::addColumn<QString>("message"); // part of stderr; empty: any message
        const QString out = Path("bad.png");
        // Captures out by reference, so every row writes to the same bad.png.
        auto frame = [&](const QString& from, const QString& to, const QString& style, const QString& progress) {
            return QStringList{"frame", "--from", from, "--to", to, "--style", style, "--progress", progress, "-o", out};
        };
        QTest::newRow("sizes differ") << frame(oldPng, otherSizePng, "5", "50") << "same size";
        QTest::newRow("style 151") << frame(oldPng, newPng, "151", "50") << "style";
        QTest::newRow("style -1") << frame(oldPng, newPng, "-1", "50") << "style";
        QTest::newRow("progress 101") << frame(oldPng, newPng, "5", "101") << "progress";
        // The parentheses make the extra arguments go onto the QStringList rather than become
        // further columns of the test row.
        QTest::newRow("step 0") << (frame(oldPng, newPng, "5", "50") << "--step" << "0") << "step";
        QTest::newRow("step 101") << (frame(oldPng, newPng, "5", "50") << "--step" << "101") << "step";
        QTest::newRow("style not a number") << frame(oldPng, newPng, "five", "50") << "style";
        QTest::newRow("missing file") << frame(Path("nowhere.png"), newPng, "5", "50") << "nowhere.png";
        QTest::newRow("not a picture") << frame(notAPicture, newPng, "5", "50") << "cannot read picture";
        // There is no -o here, so the error must mention the output.
        QTest::newRow("missing output") << QStringList{"frame", "--from", oldPng, "--to", newPng, "--style", "5", "--progress", "5"} << "output";
        // The folder does not exist, so writing must fail.
        QTest::newRow("unwritable output") << QStringList{"frame", "--from", oldPng, "--to", newPng, "--style", "5", "--progress", "5", "-o", Path("no/such/dir/x.png")} << "cannot write";
        QTest::newRow("gallery tile text") << QStringList{"gallery", "--from", oldPng, "--to", newPng, "--tile", "big", "-o", out} << "--tile";
        // A tile given as text and an 8x8 tile are both refused, and the error must name --tile.
        QTest::newRow("gallery tile too small") << QStringList{"gallery", "--from", oldPng, "--to", newPng, "--tile", "8x8", "-o", out} << "--tile";
        QTest::newRow("gallery sizes differ") << QStringList{"gallery", "--from", oldPng, "--to", otherSizePng, "-o", out} << "same size";
        QTest::newRow("gallery progress") << QStringList{"gallery", "--from", oldPng, "--to", newPng, "--progress", "200", "-o", out} << "progress";
    }
    // clang-format on

    void badInputIsAClearError() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        // The stale output is removed first, so the final check proves that this failed run wrote
        // nothing.
        QFile::remove(Path("bad.png"));
        const Run r = Tool(arguments);
        // Exactly 1 is required: a crash (-1) or a success (0) both fail the row.
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(!QFile::exists(Path("bad.png")));
    }

    void galleryLaysOutAllEffects() {
        const QString out = Path("sheet.png");
        const Run r = Tool({"gallery", "--from", oldPng, "--to", newPng, "--tile", "32x24",
                            "--progress", "30", "-o", out});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QImage sheet = Load(out);
        QVERIFY(!sheet.isNull());
        // Ten columns of 32-pixel tiles with 6-pixel margins; fifteen rows.
        QCOMPARE(sheet.width(), 10 * (32 + 6) + 6);
        // Only a lower bound is checked: fifteen rows of 24-pixel tiles, plus whatever margins and
        // labels the sheet adds.
        QVERIFY(sheet.height() > 15 * 24);
    }
};

// Runs without a GUI application. QImage loading and saving work without one.
QTEST_GUILESS_MAIN(FrameCommandsTest)
#include "FrameCommandsTest.moc"
