#include "pictures/qt/QtPictureDecoder.h"

#include "pictures/ExifOrientation.h"
#include "pictures/qt/PictureInputDevice.h"

#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cstring>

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
            std::memcpy(out.Row(y + i), part.constScanLine(i),
                        static_cast<std::size_t>(image.width()) * 4);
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

std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 |
           static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// An uncompressed BMP whose file ends before its rows do: the plug-in would show the missing
// rows black after allocating for all of them. Refused as every other picture whose data ends
// early is.
void CheckBmpLength(PictureInput& input) {
    std::uint8_t header[34] = {};
    input.Seek(0);
    if (input.Read(header, sizeof header) != sizeof header || header[0] != 'B' || header[1] != 'M')
        return;
    const std::span<const std::uint8_t> h(header);
    const std::uint32_t infoSize = Le32(h, 14);
    if (infoSize < 40 || Le32(h, 30) != 0)
        return; // old headers and compressed rows: the plug-in's call
    const auto width = static_cast<std::int32_t>(Le32(h, 18)),
               height = static_cast<std::int32_t>(Le32(h, 22));
    const unsigned bits = static_cast<unsigned>(header[28]) | static_cast<unsigned>(header[29])
                                                                  << 8;
    if (width <= 0 || height == 0 || bits == 0 || bits > 32) return;
    const std::uint64_t row = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
    const std::uint64_t rows =
        static_cast<std::uint64_t>(height < 0 ? -static_cast<std::int64_t>(height) : height);
    if (static_cast<std::uint64_t>(Le32(h, 10)) + row * rows > input.Size())
        throw PictureError("truncated BMP file: it ends before its picture does");
}

} // namespace

DecodedPicture DecodeWithQt(PictureInput& input, const std::string& extension,
                            const PictureLoadOptions& options) {
    const QByteArray format =
        QByteArray::fromStdString(extension.size() > 1 ? extension.substr(1) : "").toLower();
    if (format.isEmpty() || !QImageReader::supportedImageFormats().contains(format))
        throw PictureError("no picture format is registered for the extension \"" + extension +
                           "\"");

    if (format == "bmp") CheckBmpLength(input);
    PictureInputDevice device(input, options.Cancel);
    QImageReader reader(&device, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(false); // turned below, counted in the budget
    if (!reader.canRead()) throw PictureError("not a " + format.toUpper().toStdString() + " file");
    const QSize size = reader.size();
    if (size.isValid() &&
        (size.width() > kMaxBitmapSide || size.height() > kMaxBitmapSide ||
         static_cast<std::int64_t>(size.width()) * size.height() > options.MaxPixels))
        TooLarge(size.width(), size.height());
    const bool turn =
        options.AutoRotate && reader.transformation() != QImageIOHandler::TransformationNone;
    const QImage::Format native = reader.imageFormat();
    const bool alphaNative = native == QImage::Format_ARGB32;
    const bool direct =
        size.isValid() && !size.isEmpty() && (native == QImage::Format_RGB32 || alphaNative);

    DecodedPicture result;
    if (size.isValid() && !size.isEmpty()) {
        const std::int64_t pixels = static_cast<std::int64_t>(size.width()) * size.height();
        const std::int64_t needed =
            pixels * 4 + (direct ? 0 : pixels * BytesPerPixel(native)) + (turn ? pixels * 4 : 0);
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
            if (target.size() != size)
                throw PictureError("the picture's size changed while decoding");
            ConvertInto(result.Image, target,
                        alphaNative ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        }
        result.HasAlpha = alphaNative;
    } else {
        QImage image;
        if (!reader.read(&image) || image.isNull()) {
            if (device.Cancelled()) throw PictureLoadCancelled("loading abandoned");
            throw PictureError("cannot decode: " + reader.errorString().toStdString());
        }
        const std::int64_t pixels = static_cast<std::int64_t>(image.width()) * image.height();
        if (image.width() > kMaxBitmapSide || image.height() > kMaxBitmapSide ||
            pixels > options.MaxPixels)
            TooLarge(image.width(), image.height());
        const std::int64_t needed = image.sizeInBytes() + pixels * 4 + (turn ? pixels * 4 : 0);
        if (needed > options.MaxBytes) ThrowOverBudget(needed, options.MaxBytes);
        result.HasAlpha = image.hasAlphaChannel();
        result.Image = Bitmap(image.width(), image.height());
        ConvertInto(result.Image, image,
                    result.HasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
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
