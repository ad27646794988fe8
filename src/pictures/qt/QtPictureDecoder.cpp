#include "pictures/qt/QtPictureDecoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <cstring>

namespace imagesaver {

DecodedPicture DecodeWithQt(std::span<const std::uint8_t> data, const std::string& extension,
                            const PictureLoadOptions& options) {
    const QByteArray format = QByteArray::fromStdString(extension.size() > 1 ? extension.substr(1) : "").toLower();
    if (format.isEmpty() || !QImageReader::supportedImageFormats().contains(format))
        throw PictureError("no picture format is registered for the extension \"" + extension + "\"");

    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()),
                                               static_cast<qsizetype>(data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(options.AutoRotate);
    if (!reader.canRead()) throw PictureError("not a " + format.toUpper().toStdString() + " file");
    const QSize size = reader.size();
    if (size.isValid() &&
        (size.width() > kMaxBitmapSide || size.height() > kMaxBitmapSide ||
         static_cast<std::int64_t>(size.width()) * size.height() > options.MaxPixels))
        throw PictureError("picture of " + std::to_string(size.width()) + " x " +
                           std::to_string(size.height()) + " pixels is larger than the limit");
    QImage image;
    if (!reader.read(&image) || image.isNull())
        throw PictureError("cannot decode: " + reader.errorString().toStdString());
    if (static_cast<std::int64_t>(image.width()) * image.height() > options.MaxPixels)
        throw PictureError("the picture is larger than the limit");

    DecodedPicture result;
    result.HasAlpha = image.hasAlphaChannel();
    image.convertTo(result.HasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    result.Image = Bitmap(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(result.Image.Row(y), image.constScanLine(y), static_cast<std::size_t>(image.width()) * 4);
    result.FullSize = {image.width(), image.height()};
    return result;
}

void RegisterQtPictureDecoder() {
    static bool registered = false; // the front end and the tool may both ask
    if (registered) return;
    registered = true;
    // Qt refuses images above its own allocation limit (128 MB by default); ours is the
    // engine's pixel limit.
    QImageReader::setAllocationLimit(static_cast<int>(kMaxBitmapPixels * 4 / (1024 * 1024)) + 1);
    RegisterPictureDecoder({"desktop picture format", {}, {}, DecodeWithQt});
}

} // namespace imagesaver
