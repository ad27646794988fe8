// imagesaver-tool transition, end to end: the built binary renders a transition between two
// pictures, and the frames it writes are read back.

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Every slot shares one temporary directory and the three pictures that initTestCase writes into
// it once.
class TransitionCommandTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    QString Path(const QString& name) const { return dir_.filePath(name); }

    // Runs the transition subcommand. A run that takes longer than 120 s, or a crash, returns -1;
    // stderr and stdout are captured only when a pointer is given.
    int Tool(const QStringList& args, QString* errors = nullptr, QString* output = nullptr) {
        QProcess p;
        p.start(QStringLiteral(IMAGESAVER_TOOL), QStringList{"transition"} + args);
        if (!p.waitForFinished(120000)) return -1;
        if (errors) *errors = QString::fromUtf8(p.readAllStandardError());
        if (output) *output = QString::fromUtf8(p.readAllStandardOutput());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // Red and blue are the same size, 32x24; green is smaller, 16x8, so that the --size test
        // has a picture to enlarge.
        QImage red(32, 24, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(Path("red.png")));
        QImage blue(32, 24, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        QVERIFY(blue.save(Path("blue.png")));
        QImage small(16, 8, QImage::Format_RGB32);
        small.fill(Qt::green);
        QVERIFY(small.save(Path("green.png")));
    }

    // Style 5 with step 25 writes the frame that was on show and then progress 0, 25, 50, 75 and
    // 100. The test relies on sorting by name giving the frames in the order they were written.
    void pngFramesFromFirstToLast() {
        QCOMPARE(Tool({"--from", Path("red.png"), "--to", Path("blue.png"), "--style", "5",
                       "--step", "25", "-o", Path("frames")}),
                 0);
        const QStringList files =
            QDir(Path("frames")).entryList({"*.png"}, QDir::Files, QDir::Name);
        // What was on show, then progress 0, 25, 50, 75 and 100.
        QCOMPARE(files.size(), 6);
        const QImage first(Path("frames/" + files.first()));
        const QImage middle(Path("frames/" + files[3])); // progress 50: left half incoming
        const QImage last(Path("frames/" + files.last()));
        // The first frame is the outgoing red picture that was on show.
        QCOMPARE(first.pixelColor(31, 23), QColor(Qt::red));
        QCOMPARE(middle.pixelColor(0, 0), QColor(Qt::blue));
        QCOMPARE(middle.pixelColor(31, 0), QColor(Qt::red));
        QCOMPARE(last.pixelColor(0, 0), QColor(Qt::blue));
        QCOMPARE(last.pixelColor(31, 23), QColor(Qt::blue));
    }

    // With --reverse, progress runs from 50 down to 0, so the last frame shows the outgoing red
    // picture again.
    void reverseEndsWithTheOutgoingPicture() {
        QCOMPARE(Tool({"--from", Path("red.png"), "--to", Path("blue.png"), "--style", "1",
                       "--step", "50", "--reverse", "-o", Path("reverse")}),
                 0);
        const QStringList files =
            QDir(Path("reverse")).entryList({"*.png"}, QDir::Files, QDir::Name);
        QCOMPARE(files.size(), 3); // what was on show, 50, 0
        QCOMPARE(QImage(Path("reverse/" + files.last())).pixelColor(0, 0), QColor(Qt::red));
    }

    // Four GIF frames: the one on show, then progress 0, 50 and 100.
    void animatedGifWithDelayPerFrame() {
        QCOMPARE(Tool({"--from", Path("red.png"), "--to", Path("blue.png"), "--style", "118",
                       "--step", "50", "--delay", "40", "-o", Path("fade.gif")}),
                 0);
        QImageReader reader(Path("fade.gif"));
        QCOMPARE(reader.imageCount(), 4); // shown, 0, 50, 100
        QList<int> delays;
        QImage last;
        for (int i = 0; i < 4; ++i) {
            QVERIFY(reader.read(&last));
            delays << reader.nextImageDelay();
        }
        // Every frame but the last uses the 40 ms --delay; the final picture is held for 1000 ms.
        QCOMPARE(delays, (QList<int>{40, 40, 40, 1000}));
        QCOMPARE(last.pixelColor(5, 5), QColor(Qt::blue));
    }

    // Step 20 gives seven frames. The file size is checked before the reader, so the write is
    // tested even when the WebP check is skipped.
    void animatedWebP() {
        QCOMPARE(Tool({"--from", Path("red.png"), "--to", Path("blue.png"), "--style", "130",
                       "--step", "20", "-o", Path("anim.webp")}),
                 0);
        QVERIFY(QFileInfo(Path("anim.webp")).size() > 0);
        QImageReader reader(Path("anim.webp"));
        if (!reader.canRead()) QSKIP("no WebP image plug-in to read the result back");
        // Shown, 0, 20, 40, 60, 80 and 100; the encoder merges the first two, which are the same
        // picture, into one frame of their joint duration.
        QCOMPARE(reader.imageCount(), 6);
        QImage frame;
        for (int i = 0; i < 6; ++i) QVERIFY(reader.read(&frame));
        const QColor last = frame.pixelColor(16, 12); // lossy: near blue
        QVERIFY2(last.blue() > 200 && last.red() < 40 && last.green() < 40,
                 qPrintable(last.name()));
    }

    // The 16x8 green picture and the 32x24 red picture are both placed on a 64x48 screen. Style 0
    // ends at once, so the last frame shows red at its centre.
    void sizePreparesThePicturesForThatScreen() {
        QCOMPARE(Tool({"--from", Path("green.png"), "--to", Path("red.png"), "--style", "0",
                       "--size", "64x48", "-o", Path("sized")}),
                 0);
        const QStringList files = QDir(Path("sized")).entryList({"*.png"}, QDir::Files, QDir::Name);
        QVERIFY(!files.isEmpty());
        const QImage last(Path("sized/" + files.last()));
        QCOMPARE(last.size(), QSize(64, 48));
        QCOMPARE(last.pixelColor(32, 24), QColor(Qt::red));
        QCOMPARE(last.pixelColor(0, 0), QColor(Qt::black)); // the control's colour around it
    }

    // The expected counts are 100 divided by the step, rounded up: 25 gives 4, 50 gives 2, and 7
    // gives 15 (14.29 rounded up). Style 0 gives a single frame whatever the step.
    void timeCountsTheFramesAndWritesNothing_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("frames");
        QTest::newRow("step 25") << QStringList{"--style", "84", "--step", "25", "--threads", "1"}
                                 << 4;
        QTest::newRow("reversed, two threads")
            << QStringList{"--style", "84", "--step", "50", "--reverse", "--threads", "2"} << 2;
        QTest::newRow("step 7, every core") << QStringList{"--style", "118", "--step", "7"} << 15;
        QTest::newRow("style 0 ends at once") << QStringList{"--style", "0"} << 1;
    }

    void timeCountsTheFramesAndWritesNothing() {
        QFETCH(QStringList, options);
        QFETCH(int, frames);
        // Comparing the directory listing before and after the run shows that --time wrote no
        // files.
        const QStringList before = QDir(dir_.path()).entryList(QDir::AllEntries);
        QString output;
        QStringList args{"--from", Path("red.png"), "--to", Path("blue.png")};
        QCOMPARE(Tool(args + options + QStringList{"--time"}, nullptr, &output), 0);
        // The report names the frame count, the size of the pictures (32x24 here) and the CPU time
        // per frame with exactly three decimals, all on one line.
        const QRegularExpression line(R"(^(\d+) frames 32x24, \d+\.\d{3} CPU ms per frame\n$)");
        const QRegularExpressionMatch m = line.match(output);
        QVERIFY2(m.hasMatch(), qPrintable(output));
        QCOMPARE(m.captured(1).toInt(), frames);
        QCOMPARE(QDir(dir_.path()).entryList(QDir::AllEntries), before);
    }

    // A missing input must give exit code 1 and a message naming the file. Style 151 and a
    // zero-width size must fail with a non-zero code.
    void badInputFailsWithAMessage() {
        QString errors;
        QCOMPARE(Tool({"--from", Path("red.png"), "--to", Path("missing.png"), "--style", "5", "-o",
                       Path("x.gif")},
                      &errors),
                 1);
        QVERIFY2(errors.contains("missing.png"), qPrintable(errors));
        QVERIFY(Tool({"--from", Path("red.png"), "--to", Path("blue.png"), "--style", "151", "-o",
                      Path("x.gif")}) != 0);
        QVERIFY(Tool({"--from", Path("red.png"), "--to", Path("blue.png"), "--style", "5", "--size",
                      "0x10", "-o", Path("x.gif")}) != 0);
        // Without --time there is nowhere to put the frames.
        QCOMPARE(
            Tool({"--from", Path("red.png"), "--to", Path("blue.png"), "--style", "5"}, &errors),
            1);
        QVERIFY2(errors.contains("--output"), qPrintable(errors));
    }
};

// The test runs under a main that needs no GUI; QImage is used only to read and write files.
QTEST_GUILESS_MAIN(TransitionCommandTest)
#include "TransitionCommandTest.moc"
