// imagesaver-tool render, end to end: the built binary runs a saver's slideshow over a folder of
// pictures made here, good ones mixed with hostile ones, and reports what it ran and its memory.

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The classic one-pixel GIF: header, screen, global colour table, graphic control, image.
const QByteArray kTinyGif = QByteArray::fromHex(
    "47494638396101000100800000ffffff00000021f90401000000002c00000000010001000002024401003b");

QByteArray Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage Gradient(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, 128));
    return image;
}

// A BMP header that claims a picture far beyond any limit, with no pixels behind it.
QByteArray HugeBmpHeader() {
    QByteArray b(54, 0);
    auto put32 = [&b](int at, quint32 v) {
        for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xff);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, 54);
    put32(10, 54);
    put32(14, 40);
    put32(18, 60000);
    put32(22, 60000);
    b[26] = 1;
    b[28] = 24;
    return b;
}

} // namespace

class RenderCommandTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    QString Path(const QString& name) const { return dir_.filePath(name); }

    void Write(const QString& name, const QByteArray& bytes) {
        QFile f(Path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }

    // Writes Saver.002 with the pictures (their lines of section "Pictures") and extra [Set] lines.
    QString Saver(const QString& name, const QStringList& pictures, const QString& set) {
        // The first of two equal keys counts: the case's own settings come first.
        QString text = "[Set]\r\n" + set +
                       "ImageInterval=1\r\nEffectSpeed2=1\r\nImageSequence=0\r\n"
                       "RandomPosition=1\r\n"
                       "[Caption]\r\nPosition=1\r\nFontName=DejaVu Sans\r\nFontSize=12\r\n"
                       "[captions]\r\ngood.png=A caption of its own\r\n"
                       "[effects]\r\ngood.bmp=12,47,130,\r\n"
                       "[Pictures]\r\n";
        for (const QString& p : pictures) text += p + "=1\r\n";
        // A colon would make the saver's own name a path of its own.
        QString base = name;
        for (QChar& c : base)
            if (!c.isLetterOrNumber()) c = '-';
        const QString file = Path(base + ".002");
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly)) return {};
        f.write(text.toUtf8());
        return file;
    }

    // Runs the tool; the lines "key value" of its output by key.
    int Render(const QStringList& args, QMap<QString, QString>* report, QString* errors = nullptr) {
        QProcess p;
        // Under AddressSanitizer freed memory waits in a quarantine of 256 MiB that fills in
        // irregular steps; a small one keeps the memory figures steady. Other builds ignore it.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString asan = env.value("ASAN_OPTIONS");
        env.insert("ASAN_OPTIONS", asan + (asan.isEmpty() ? "" : ":") + "quarantine_size_mb=16");
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(IMAGESAVER_TOOL), QStringList{"render"} + args);
        if (!p.waitForFinished(600000)) return -1;
        if (errors) *errors = QString::fromUtf8(p.readAllStandardError());
        const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n');
        for (const QString& line : lines) {
            const int space = line.indexOf(' ');
            if (space > 0) report->insert(line.left(space), line.mid(space + 1));
        }
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    QStringList GoodAndHostile() const {
        return {Path("good.png"),      Path("good.jpg"),      Path("good.bmp"),
                Path("good.gif"),      Path("zero.jpg"),      Path("truncated.jpg"),
                Path("garbage.gif"),   Path("png-named.jpg"), Path("jpeg-named.bmp"),
                Path("huge.bmp"),      Path("truncated.gif"), Path("missing.jpg"),
                Path("empty-name.png")};
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        const QImage picture = Gradient(160, 120);
        const QByteArray jpeg = Encoded(picture, "JPG");
        const QByteArray png = Encoded(picture, "PNG");
        Write("good.png", png);
        Write("good.jpg", jpeg);
        Write("good.bmp", Encoded(Gradient(90, 200), "BMP"));
        Write("good.gif", kTinyGif);
        Write("zero.jpg", {});
        Write("truncated.jpg", jpeg.left(jpeg.size() / 2));
        QByteArray garbage(4096, 0);
        for (int i = 0; i < garbage.size(); ++i) garbage[i] = char((i * 7919) ^ (i >> 3));
        Write("garbage.gif", "GIF89a" + garbage);
        Write("png-named.jpg", png);
        Write("jpeg-named.bmp", jpeg);
        Write("huge.bmp", HugeBmpHeader());
        Write("truncated.gif", kTinyGif.left(30));
        Write("empty-name.png", "\x89PNG\r\n\x1a\n");
        QImage red(64, 48, QImage::Format_RGB32);
        red.fill(Qt::red);
        Write("red.png", Encoded(red, "PNG"));
    }

    void showsGoOnOrStopAsTheDriverSays_data() {
        QTest::addColumn<QStringList>("pictures");
        QTest::addColumn<QString>("set");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("run");

        QTest::newRow("good and hostile pictures") << GoodAndHostile() << QString() << 26 << 26;
        QTest::newRow("only pictures that cannot load")
            << QStringList{Path("zero.jpg"), Path("garbage.gif"), Path("missing.jpg")} << QString()
            << 6 << 6;
        QTest::newRow("at random, every effect")
            << GoodAndHostile() << QString("ImageSequence=1\r\n") << 20 << 20;
        QTest::newRow("scrambled files")
            << GoodAndHostile() << QString("ImageEncrypt=1\r\n") << 13 << 13;
        QTest::newRow("no pictures: nothing starts") << QStringList{} << QString() << 5 << 1;
        QTest::newRow("no interval: the first picture stays")
            << QStringList{Path("good.png")} << QString("ImageInterval=0\r\n") << 5 << 1;
    }

    void showsGoOnOrStopAsTheDriverSays() {
        QFETCH(QStringList, pictures);
        QFETCH(QString, set);
        QFETCH(int, asked);
        QFETCH(int, run);
        const QString settings = Saver(QTest::currentDataTag(), pictures, set);
        const QString out = Path(QString("frames-") + QTest::currentDataTag());
        QMap<QString, QString> report;
        QString errors;
        const int status =
            Render({settings, "--size", "64x48", "--transitions", QString::number(asked), "--out",
                    out, "--seed", "5", "--warmup", "2"},
                   &report, &errors);
        QVERIFY2(status == 0 && !errors.contains("imagesaver-tool"), qPrintable(errors));
        QCOMPARE(report.value("transitions").toInt(), run);
        QCOMPARE(report.contains("stopped:"), run < asked);
        const QStringList frames = QDir(out).entryList({"*.png"}, QDir::Files, QDir::Name);
        QCOMPARE(frames.size(), run);
        QCOMPARE(QImage(out + "/" + frames.last()).size(), QSize(64, 48));
        // No plain copy of a scrambled picture stays behind.
        QVERIFY(QDir(dir_.path()).entryList({"tempimagefile*"}).isEmpty());
    }

    void theLastFrameShowsThePicture() {
        const QString settings =
            Saver("red", {Path("red.png")}, "RandomPosition=0\r\nForceHide=1\r\n");
        QMap<QString, QString> report;
        QCOMPARE(Render({settings, "--size", "64x48", "--transitions", "3", "--out", Path("red"),
                         "--seed", "9"},
                        &report),
                 0);
        for (const QString& name : QDir(Path("red")).entryList({"*.png"})) {
            const QImage frame(Path("red/" + name));
            QCOMPARE(frame.pixelColor(0, 0), QColor(Qt::red));
            QCOMPARE(frame.pixelColor(63, 47), QColor(Qt::red));
        }
    }

    // The soak: 2,000 transitions at screen size over good and hostile files, with captions and
    // every effect. Memory after the warm-up must stay where it was: a leak of even a few
    // kilobytes per transition adds up to tens of megabytes over the remaining 1,800.
    void memoryStaysFlatOverTwoThousandTransitions() {
        const QString settings = Saver("soak", GoodAndHostile(), "ImageSequence=1\r\n");
        QMap<QString, QString> report;
        QString errors;
        QCOMPARE(Render({settings, "--size", "640x480", "--transitions", "2000", "--step", "25",
                         "--warmup", "200", "--seed", "2000"},
                        &report, &errors),
                 0);
        QCOMPARE(report.value("transitions").toInt(), 2000);
        // Transitions ran frame by frame (a few, such as the change in one frame, paint less).
        QVERIFY(report.value("frames").toLong() >= 2000L * 3);
        const long warm = report.value("rss-kb-after-warmup").toLong();
        const long end = report.value("rss-kb-end").toLong();
        const long warmPeak = report.value("rss-kb-peak-after-warmup").toLong();
        const long peak = report.value("rss-kb-peak").toLong();
        qInfo(
            "rss after warm-up %ld KiB, at end %ld KiB; peak after warm-up %ld KiB, at end %ld KiB",
            warm, end, warmPeak, peak);
        QVERIFY(warm > 0 && end > 0 && warmPeak > 0 && peak > 0);
        constexpr long kBoundKb = 32 * 1024;
        QVERIFY2(end <= warm + kBoundKb, "resident memory grew after the warm-up");
        QVERIFY2(peak <= warmPeak + kBoundKb, "peak memory grew after the warm-up");
    }
};

QTEST_GUILESS_MAIN(RenderCommandTest)
#include "RenderCommandTest.moc"
