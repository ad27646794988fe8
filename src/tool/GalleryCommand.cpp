// imagesaver-tool gallery: a contact sheet of all 150 effects at one progress, each tile
// labelled with its number and name; the picture an author looks at to choose the numbers of
// "useeffects". Every frame is composed at the pictures' own size and then scaled down to its
// tile, so pitches and shapes look as they will on the screen at that size.

#include <QFont>
#include <QGuiApplication>
#include <QPainter>

#include <cstdlib>
#include <memory>
#include <string>

#include "effects/Effect.h"
#include "platform/Limits.h"
#include "tool/FrameImages.h"
#include "tool/ToolCommand.h"

namespace imagesaver::tool {
namespace {

// The tile is kept as text and parsed in Run, so a malformed value is reported as a ToolError
// rather than by the parser.
struct GalleryOptions {
    std::string from, to, output, tile = "160x120";
    int progress = 50, step = 4;
};

constexpr int kColumns = 10;
constexpr int kMargin = 6;
constexpr int kLabelLines = 3;

// "WIDTHxHEIGHT", each side 1 to 5 digits.
QSize ParseTile(const std::string& text) {
    // Builds the one error used for every malformed case, quoting the text as it was given.
    const auto bad = [&] {
        return ToolError("--tile must be WIDTHxHEIGHT, for example 160x120, not '" + text + "'");
    };
    // Splits at the first 'x', so "160x120x2" leaves "120x2" as the height, which then fails the
    // digit check.
    const std::size_t x = text.find('x');
    if (x == std::string::npos) throw bad();
    int sides[2] = {0, 0};
    const std::string parts[2] = {text.substr(0, x), text.substr(x + 1)};
    for (int i = 0; i < 2; ++i) {
        // At most five digits keeps each side below 100000, so the accumulation cannot overflow an
        // int.
        if (parts[i].empty() || parts[i].size() > 5) throw bad();
        for (char c : parts[i]) {
            if (c < '0' || c > '9') throw bad();
            sides[i] = sides[i] * 10 + (c - '0');
        }
    }
    const int w = sides[0], h = sides[1];
    if (w < kMinGalleryTileSide || h < kMinGalleryTileSide || w > kMaxGalleryTileSide ||
        h > kMaxGalleryTileSide)
        throw ToolError("--tile sides must lie between " + std::to_string(kMinGalleryTileSide) +
                        " and " + std::to_string(kMaxGalleryTileSide));
    return {w, h};
}

// Text needs a QGuiApplication (fonts); the tool has no window, so the offscreen platform does.
std::unique_ptr<QGuiApplication> EnsureGuiApplication() {
    // When an application already exists, nothing is created and the returned null pointer owns
    // nothing.
    if (QGuiApplication::instance() != nullptr) return nullptr;
    // A QT_QPA_PLATFORM the user set is kept; overwrite 0 also leaves any value set in the
    // meantime.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // These are static because QGuiApplication keeps referring to argc and argv for its whole
    // life.
    static int argc = 1;
    static char name[] = "imagesaver-tool";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

void Run(const GalleryOptions& o) {
    const QSize tile = ParseTile(o.tile);
    const Bitmap from = ReadPicture(o.from);
    const Bitmap to = ReadPicture(o.to);
    if (from.Width() != to.Width() || from.Height() != to.Height())
        throw ToolError("--from and --to must have the same size");
    // The application is held until Run returns, so fonts and painting stay available; it is
    // destroyed only after the sheet is written.
    const auto app = EnsureGuiApplication();

    QFont font(QStringLiteral("DejaVu Sans"));
    // The font scales with the tile width and is never below 9 pixels: a tile 160 wide gives 10.
    font.setPixelSize(std::max(9, tile.width() / 15));
    const int lineHeight = QFontMetrics(font).lineSpacing();
    const QSize cell(tile.width() + kMargin,
                     tile.height() + kLabelLines * lineHeight + 2 * kMargin);
    // Ceiling division: 150 effects in 10 columns give 15 rows, and 151 would give 16.
    const int rows = (kEffectCount + kColumns - 1) / kColumns;
    // Each cell carries its own right and bottom margin; the extra kMargin closes the sheet's last
    // edge, so 160-wide tiles give 10 × 166 + 6 = 1666 pixels.
    QImage sheet(kColumns * cell.width() + kMargin, rows * cell.height() + kMargin,
                 QImage::Format_RGB32);
    sheet.fill(QColor(32, 32, 36));

    QPainter painter(&sheet);
    painter.setFont(font);
    painter.setPen(QColor(235, 235, 235));
    for (int n = 1; n <= kEffectCount; ++n) {
        const int column = (n - 1) % kColumns, row = (n - 1) / kColumns;
        const QPoint origin(kMargin + column * cell.width(), kMargin + row * cell.height());
        // Every tile uses seed 0, so effects that draw random numbers look the same on every run.
        const QImage frame = ImageFromBitmap(ComposeFrame(from, to, n, o.step, o.progress, 0));
        // The frame is composed at full picture size and then fitted into the tile with its aspect
        // ratio kept.
        const QImage scaled = frame.scaled(tile, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Centres the scaled frame in its tile: a 4:3 picture in a 160x160 tile becomes 160x120
        // and is placed 20 pixels down.
        painter.drawImage(origin + QPoint((tile.width() - scaled.width()) / 2,
                                          (tile.height() - scaled.height()) / 2),
                          scaled);
        // The label starts 2 pixels below the tile and has room for three lines, so long names
        // wrap instead of spilling into the next cell.
        const QRect label(origin.x(), origin.y() + tile.height() + 2, tile.width(),
                          kLabelLines * lineHeight);
        painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                         QStringLiteral("%1  %2").arg(n).arg(QString::fromUtf8(Effects(n).Name)));
    }
    // The painter is ended before the sheet is saved, so every drawing is finished in the image.
    painter.end();
    WritePng(sheet, o.output);
}

} // namespace

void AddGalleryCommand(CLI::App& app) {
    auto options = std::make_shared<GalleryOptions>();
    auto* cmd = app.add_subcommand("gallery", "contact sheet of all effects at one progress");
    AddPictureOptions(*cmd, options->from, options->to);
    cmd->add_option("--progress", options->progress, "progress in percent, 0 to 100 (default 50)")
        ->check(CLI::Range(0, 100));
    cmd->add_option("--step", options->step, "progress step per frame, 1 to 100 (default 4)")
        ->check(CLI::Range(1, 100));
    // No check is attached here because ParseTile validates the value in Run.
    cmd->add_option("--tile", options->tile, "tile size WIDTHxHEIGHT (default 160x120)");
    cmd->add_option("-o,--output", options->output, "PNG file to write")->required();
    cmd->callback([options] { Run(*options); });
}

} // namespace imagesaver::tool
