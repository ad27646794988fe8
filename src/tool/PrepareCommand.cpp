// prepare: shows an author what one picture will look like on a screen of a given size: it is
// loaded and prepared exactly as the saver's transition control does it, and written out. This
// is the full program's half, with Qt's decoders, caption fonts and writers; imagesaver-tool
// runs the other pictures itself (core/ToolLauncher.cpp).

#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>

#include <memory>
#include <optional>
#include <string>

#include "pictures/qt/QtPictureCaption.h"
#include "pictures/qt/QtPictureDecoder.h"
#include "tool/OffscreenFonts.h"
#include "tool/ToolCommand.h"
#include "tool/core/PrepareRun.h"

namespace imagesaver::tool {
namespace {

void WriteWithQt(const Bitmap& picture, const std::string& output) {
    // Format_RGB32 is the bitmap's own layout: the image borrows the pixels.
    const QImage image(reinterpret_cast<const uchar*>(picture.Data()), picture.Width(),
                       picture.Height(), static_cast<qsizetype>(picture.Stride()) * 4,
                       QImage::Format_RGB32);
    QImageWriter writer(QString::fromStdString(output));
    if (!writer.write(image))
        throw ToolError("cannot write " + output + ": " + writer.errorString().toStdString());
}

void Run(const PrepareArguments& a) {
    // The application and its fonts only for a caption.
    std::unique_ptr<QGuiApplication> app;
    std::optional<QtCaptionRenderer> renderer;
    PrepareServices services;
    services.Decoders = &DesktopPictureDecoders();
    services.StartCaptions = [&]() -> CaptionRenderer* {
        app = StartFonts();
        return &renderer.emplace();
    };
    services.WriteOther = WriteWithQt;
    RunPrepare(a, services);
}

} // namespace

void AddPrepareCommand(CLI::App& app) {
    auto a = std::make_shared<PrepareArguments>();
    AddPrepareOptions(app, *a)->callback([a] { Run(*a); });
}

} // namespace imagesaver::tool
