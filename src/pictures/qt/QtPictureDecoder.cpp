#include "pictures/qt/QtPictureDecoder.h"

#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cstring>

#include "pictures/ExifOrientation.h"
#include "pictures/qt/PictureInputDevice.h"

namespace imagesaver {

namespace {

[[noreturn]] void TooLarge(int w, int h) {
    throw PictureError("picture of " + std::to_string(w) + " x " + std::to_string(h) +
                       " pixels is larger than the limit");
}

// Bytes a pixel of the plug-in's image takes; 8 when the plug-in does not say before reading
// (the widest format it may choose).
std::int64_t BytesPerPixel(QImage::Format format) {
    if (format == QImage::Format_Invalid) return 8;
    return std::max(1, QImage::toPixelFormat(format).bitsPerPixel() / 8);
}

// Rows of the plug-in's image into the bitmap, a few at a time, so no second full-size image is
// made for the conversion.
void ConvertInto(Bitmap& out, const QImage& image, QImage::Format to) {
    constexpr int kRows = 64;
    for (int y = 0; y < image.height(); y += kRows) {
        const int n = std::min(kRows, image.height() - y);
        const QImage part = image.copy(0, y, image.width(), n).convertToFormat(to);
        for (int i = 0; i < n; ++i)
            std::memcpy(out.Row(y + i), part.constScanLine(i), static_cast<std::size_t>(image.width()) * 4);
    }
}

// Qt's name for each EXIF orientation, read backwards.
int ExifOrientationOf(QImageIOHandler::Transformations t) {
    switch (static_cast<int>(t)) {
    case QImageIOHandler::TransformationMirror: return 2;
    case QImageIOHandler::TransformationRotate180: return 3;
    case QImageIOHandler::TransformationFlip: return 4;
    case QImageIOHandler::TransformationFlipAndRotate90: return 5;
    case QImageIOHandler::TransformationRotate90: return 6;
    case QImageIOHandler::TransformationMirrorAndRotate90: return 7;
    case QImageIOHandler::TransformationRotate270: return 8;
    default: return 1;
    }
}

} // namespace

DecodedPicture DecodeWithQt(PictureInput& input, const std::string& extension, const PictureLoadOptions& options) {
    const QByteArray format = QByteArray::fromStdString(extension.size() > 1 ? extension.substr(1) : "").toLower();
    if (format.isEmpty() || !QImageReader::supportedImageFormats().contains(format))
        throw PictureError("no picture format is registered for the extension \"" + extension + "\"");

    PictureInputDevice device(input, options.Cancel);
    QImageReader reader(&device, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(false); // turned below, counted in the budget
    if (!reader.canRead()) throw PictureError("not a " + format.toUpper().toStdString() + " file");
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kMaxBitmapSide || size.height() > kMaxBitmapSide ||
                           static_cast<std::int64_t>(size.width()) * size.height() > options.MaxPixels))
        TooLarge(size.width(), size.height());
    const bool turn = options.AutoRotate && reader.transformation() != QImageIOHandler::TransformationNone;
    const QImage::Format native = reader.imageFormat();
    const bool alphaNative = native == QImage::Format_ARGB32;
    const bool direct = size.isValid() && !size.isEmpty() && (native == QImage::Format_RGB32 || alphaNative);

    DecodedPicture result;
    if (size.isValid() && !size.isEmpty()) {
        const std::int64_t pixels = static_cast<std::int64_t>(size.width()) * size.height();
        const std::int64_t needed = pixels * 4 + (direct ? 0 : pixels * BytesPerPixel(native)) + (turn ? pixels * 4 : 0);
        if (needed > options.MaxBytes) ThrowOverBudget(needed, options.MaxBytes);
    }
    if (direct) {
        // The plug-in writes into our bitmap's memory when the image it is given already has
        // the size and format it decodes to.
        result.Image = Bitmap(size.width(), size.height());
        QImage target(reinterpret_cast<uchar*>(result.Image.Data()), size.width(), size.height(),
                      static_cast<qsizetype>(result.Image.Stride()) * 4, native);
        if (!reader.read(&target) || target.isNull()) {
            if (device.Cancelled()) throw PictureLoadCancelled("loading abandoned");
            throw PictureError("cannot decode: " + reader.errorString().toStdString());
        }
        if (target.constBits() != reinterpret_cast<const uchar*>(result.Image.Data())) {
            // The plug-in made an image of its own after all.
            if (target.size() != size) throw PictureError("the picture's size changed while decoding");
            ConvertInto(result.Image, target, alphaNative ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        }
        result.HasAlpha = alphaNative;
    } else {
        QImage image;
        if (!reader.read(&image) || image.isNull()) {
            if (device.Cancelled()) throw PictureLoadCancelled("loading abandoned");
            throw PictureError("cannot decode: " + reader.errorString().toStdString());
        }
        const std::int64_t pixels = static_cast<std::int64_t>(image.width()) * image.height();
        if (image.width() > kMaxBitmapSide || image.height() > kMaxBitmapSide || pixels > options.MaxPixels)
            TooLarge(image.width(), image.height());
        const std::int64_t needed = image.sizeInBytes() + pixels * 4 + (turn ? pixels * 4 : 0);
        if (needed > options.MaxBytes) ThrowOverBudget(needed, options.MaxBytes);
        result.HasAlpha = image.hasAlphaChannel();
        result.Image = Bitmap(image.width(), image.height());
        ConvertInto(result.Image, image, result.HasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    }
    if (turn) ApplyExifOrientation(result.Image, ExifOrientationOf(reader.transformation()));
    result.FullSize = {result.Image.Width(), result.Image.Height()};
    return result;
}

PictureDecoderEntry QtPictureDecoderEntry() {
    return {"desktop picture format", {}, nullptr, DecodeWithQt};
}

const PictureDecoderRegistry& DesktopPictureDecoders() {
    static const PictureDecoderRegistry registry = [] {
        // Qt refuses images above its own allocation limit (128 MB by default); ours is the
        // per-load budget, checked above where the size is known in advance.
        QImageReader::setAllocationLimit(static_cast<int>(kMaxPictureLoadBytes / (1024 * 1024)));
        PictureDecoderRegistry r;
        r.Add(QtPictureDecoderEntry());
        return r;
    }();
    return registry;
}

} // namespace imagesaver
