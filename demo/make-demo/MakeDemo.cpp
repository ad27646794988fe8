// Writes the demo saver's pictures: colourful, recognizably different, each with a big number
// or letter, its format and its size, so an author sees at once which picture is on show.
// The output is deterministic: running it again gives the same pictures.
//
// Usage: make-demo DEMO_FOLDER   (run with QT_QPA_PLATFORM=offscreen; see make-demo.sh)

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <QtMath>

#include <gif_lib.h>

#include <cstdio>
#include <vector>

namespace {

// Chooses both the writer used by Write and the format name printed in the picture's label.
enum class Format { Jpeg, Png, Gif, Bmp };

// One output file: Draw uses everything but the format, Write uses the format, and the path
// doubles as label text.
struct Picture {
    const char* file;  // relative to the demo folder
    Format format;
    int width;
    int height;
    const char* mark;  // the big number or letter
    QColor from, to;   // background gradient
    // Any value other than 0, 1 or 2 falls to the default branch and draws squares.
    int motif;         // 0 circles, 1 stars, 2 stripes, 3 squares
};

const char* FormatName(Format f) {
    switch (f) {
    case Format::Jpeg: return "JPEG";
    case Format::Png: return "PNG";
    case Format::Gif: return "GIF";
    case Format::Bmp: return "BMP";
    }
    return "";
}

// Places 2 × points vertices, alternating outer and inner radius, with an angle step of π/points
// starting at −π/2, so the first tip points straight up; for 5 points the step is 36°.
QPainterPath Star(QPointF centre, double outer, double inner, int points) {
    QPainterPath path;
    for (int i = 0; i < points * 2; ++i) {
        const double r = (i % 2 == 0) ? outer : inner;
        const double a = M_PI * i / points - M_PI / 2;
        const QPointF p(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
        if (i == 0) path.moveTo(p); else path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

QImage Draw(const Picture& p) {
    QImage image(p.width, p.height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient background(0, 0, p.width, p.height);
    background.setColorAt(0, p.from);
    background.setColorAt(1, p.to);
    painter.fillRect(image.rect(), background);

    // Every size scales with the shorter side; for 1600 × 1200 it is 1200, giving motif sizes from
    // 60 up to about 203 pixels.
    const int unit = std::min(p.width, p.height);
    // A fixed pseudo-random walk places the motifs, so every run draws the same picture.
    unsigned state = 12345u + static_cast<unsigned>(p.width * 7 + p.height);
    // A linear congruential step whose result is taken from bits 16 and up, reduced to [0, n). The
    // seed depends only on width and height, so two entries with equal dimensions would get the
    // same layout.
    auto next = [&state](int n) { state = state * 1103515245u + 12345u; return int((state >> 16) % unsigned(n)); };
    for (int i = 0; i < 14; ++i) {
        const QPointF c(next(p.width), next(p.height));
        const double size = unit * (0.05 + next(100) / 100.0 * 0.12);
        // The i × 40 offset spreads the fourteen hues around the wheel; saturation ends up in
        // 160–249 and value in 200–254.
        QColor colour = QColor::fromHsv((next(360) + i * 40) % 360, 160 + next(90), 200 + next(55));
        colour.setAlpha(190);
        painter.setPen(QPen(Qt::white, std::max(1.0, unit / 200.0)));
        switch (p.motif) {
        case 0: {
            QRadialGradient g(c, size);
            g.setColorAt(0, colour.lighter(150));
            g.setColorAt(1, colour);
            painter.setBrush(g);
            painter.drawEllipse(c, size, size);
            break;
        }
        case 1:
            painter.setBrush(colour);
            painter.drawPath(Star(c, size, size * 0.45, 5));
            break;
        case 2:
            painter.setBrush(colour);
            painter.save();
            painter.translate(c);
            // This is the only motif that draws an extra number, so the random stream diverges by
            // motif after the first stripe. The bar is 4 × size long and centred on c.
            painter.rotate(next(180));
            painter.drawRoundedRect(QRectF(-size * 2, -size / 3, size * 4, size * 2 / 3), size / 6, size / 6);
            painter.restore();
            break;
        default:
            painter.setBrush(colour);
            painter.drawRect(QRectF(c.x() - size / 2, c.y() - size / 2, size, size));
            break;
        }
    }

    // The big mark, with a dark outline so it reads on every background.
    QFont markFont("DejaVu Sans");
    markFont.setBold(true);
    markFont.setPixelSize(unit * 55 / 100);
    QPainterPath mark;
    // addText puts the baseline at y = 0, so the path's bounding box is used next to centre the
    // glyphs on the picture.
    mark.addText(0, 0, markFont, p.mark);
    const QRectF bounds = mark.boundingRect();
    mark.translate(p.width / 2.0 - bounds.center().x(), p.height / 2.0 - bounds.center().y());
    // The outline is at least 2 pixels wide; for unit 1200 it is 15.
    painter.setPen(QPen(QColor(20, 20, 30), std::max(2.0, unit / 80.0)));
    painter.setBrush(Qt::white);
    painter.drawPath(mark);

    // A label naming the file, its format and its size.
    QFont labelFont("DejaVu Sans");
    // The 12-pixel floor matters for the smallest picture: 150 / 22 gives 6, so 12 is used.
    labelFont.setPixelSize(std::max(12, unit / 22));
    painter.setFont(labelFont);
    const QString label = QStringLiteral("%1  ·  %2  %3×%4")
                              .arg(QString::fromUtf8(p.file), FormatName(p.format))
                              .arg(p.width)
                              .arg(p.height);
    // A translucent black strip twice the label's pixel size tall, along the bottom edge.
    const QRectF band(0, p.height - labelFont.pixelSize() * 2.0, p.width, labelFont.pixelSize() * 2.0);
    painter.fillRect(band, QColor(0, 0, 0, 140));
    painter.setPen(Qt::white);
    painter.drawText(band, Qt::AlignCenter, label);
    painter.end();
    return image;
}

// The 6×6×6 colour cube: enough for the shapes and the mark; gradients show bands, which is fine.
std::vector<QRgb> CubePalette() {
    std::vector<QRgb> palette;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) palette.push_back(qRgb(r * 51, g * 51, b * 51));
    return palette;
}

// Rounds each channel to the nearest of the six levels, so 200 gives (225) / 51 = 4, meaning 204,
// and 255 gives 5. The index lands in 0–215, matching CubePalette's order.
int CubeIndex(QRgb c) {
    auto level = [](int v) { return (v + 25) / 51; };
    return level(qRed(c)) * 36 + level(qGreen(c)) * 6 + level(qBlue(c));
}

bool WriteGif(const QImage& image, const QString& fileName) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName(fileName.toLocal8Bit().constData(), false, &error);
    if (!gif) return false;
    // A 256-entry map to match the 8-bit depth passed below; entries 216–255 are value-initialised
    // to black and never used by CubeIndex.
    std::vector<GifColorType> colours(256);
    const auto palette = CubePalette();
    for (std::size_t i = 0; i < palette.size(); ++i) {
        colours[i] = {GifByteType(qRed(palette[i])), GifByteType(qGreen(palette[i])),
                      GifByteType(qBlue(palette[i]))};
    }
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    // The short circuit stops at the first failure. The image descriptor is not interlaced and has
    // no local map, so the global cube map applies.
    bool ok = map && EGifPutScreenDesc(gif, image.width(), image.height(), 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, image.width(), image.height(), false, nullptr) == GIF_OK;
    std::vector<GifPixelType> line(static_cast<std::size_t>(image.width()));
    // Each row is converted to cube indices and written in turn, and the loop ends at the first
    // failed line.
    for (int y = 0; ok && y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) line[std::size_t(x)] = GifPixelType(CubeIndex(row[x]));
        ok = EGifPutLine(gif, line.data(), image.width()) == GIF_OK;
    }
    GifFreeMapObject(map);
    // The close is evaluated before the earlier result, so the file is closed even when writing
    // failed.
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    // giflib creates its files private to the owner; the demo's pictures are for everyone.
    return ok && QFile::setPermissions(fileName, QFile::ReadOwner | QFile::WriteOwner |
                                                     QFile::ReadGroup | QFile::ReadOther);
}

// Returns false when the chosen writer fails.
bool Write(const QImage& image, Format format, const QString& fileName) {
    switch (format) {
    case Format::Jpeg: return image.save(fileName, "JPEG", 80);
    case Format::Png: return image.save(fileName, "PNG");
    case Format::Gif: return WriteGif(image, fileName);
    case Format::Bmp: {
        // 8 bits a pixel keeps the file small.
        QList<QRgb> table;
        for (QRgb c : CubePalette()) table.append(c);
        // ThresholdDither maps each pixel to a table colour without dithering, keeping the shapes'
        // edges flat.
        return image.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither)
            .save(fileName, "BMP");
    }
    }
    // Reached only for a value outside the four enumerators.
    return false;
}

// Covers all four formats, a gallery subfolder and an upper-case extension; main writes them in
// this order.
const Picture kPictures[] = {
    {"sunrise.jpg", Format::Jpeg, 1600, 1200, "1", QColor(255, 140, 40), QColor(120, 20, 90), 0},
    {"tower.png", Format::Png, 480, 800, "2", QColor(30, 90, 200), QColor(20, 200, 180), 1},
    {"waves.gif", Format::Gif, 800, 600, "3", QColor(0, 60, 160), QColor(0, 200, 255), 2},
    {"mosaic.bmp", Format::Bmp, 320, 480, "4", QColor(40, 160, 40), QColor(230, 230, 60), 3},
    {"city.jpg", Format::Jpeg, 900, 1200, "5", QColor(60, 20, 120), QColor(240, 80, 160), 3},
    {"gallery/a.jpg", Format::Jpeg, 1024, 768, "A", QColor(200, 30, 30), QColor(250, 200, 0), 1},
    {"gallery/b.gif", Format::Gif, 640, 480, "B", QColor(102, 0, 153), QColor(0, 153, 102), 0},
    {"gallery/c.bmp", Format::Bmp, 200, 150, "C", QColor(0, 0, 0), QColor(0, 102, 204), 1},
    {"gallery/D.JPG", Format::Jpeg, 800, 800, "D", QColor(20, 120, 120), QColor(200, 250, 220), 2},
};

} // namespace

int main(int argc, char** argv) {
    // Created before the argument check because QPainter text and QFont need a GUI application
    // object.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-demo DEMO_FOLDER\n");
        return 1;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (const Picture& p : kPictures) {
        const QString fileName = folder.filePath(QString::fromUtf8(p.file));
        // Creates gallery/ and any other parent folders first, since neither writer creates
        // folders.
        QDir().mkpath(QFileInfo(fileName).path());
        // Stops at the first picture that cannot be written; files already written stay in place.
        if (!Write(Draw(p), p.format, fileName)) {
            std::fprintf(stderr, "make-demo: cannot write %s\n", qPrintable(fileName));
            return 1;
        }
        std::printf("%s\n", qPrintable(fileName));
    }
    return 0;
}
