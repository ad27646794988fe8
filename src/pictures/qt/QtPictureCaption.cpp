#include "pictures/qt/QtPictureCaption.h"

#include "platform/MulDiv.h"

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>

namespace imagesaver {

namespace {

// Windows-1252 for 0x80..0x9F; the rest of the upper half is Latin-1. Unassigned bytes map to
// their C1 control point, as Windows' own conversion does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

QString CaptionString(const std::string& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!utf8.hasError()) return text;
    text.clear();
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (unsigned char c : bytes)
        text.append(
            QChar(c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : static_cast<char16_t>(c)));
    return text;
}

QFont CaptionQFont(const TCaptionFont& font, double scale) {
    QFont f(QString::fromLocal8Bit(font.Name.c_str()));
    // Points at 96 dots per inch; a negative size is a height in pixels.
    const int pixels = font.Size < 0 ? -font.Size : MulDiv(font.Size, 96, 72);
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels * scale))));
    f.setBold(font.Bold);
    f.setItalic(font.Italic);
    f.setUnderline(font.Underline);
    f.setStrikeOut(font.StrikeOut);
    return f;
}

TextExtent QtCaptionRenderer::MeasureText(const std::string& text, const TCaptionFont& font) {
    const QFontMetrics metrics(CaptionQFont(font, Scale));
    return {metrics.horizontalAdvance(CaptionString(text)), metrics.height()};
}

void QtCaptionRenderer::DrawText(Bitmap& canvas, int x, int y, const std::string& text,
                                 const TCaptionFont& font) {
    if (canvas.Empty()) return;
    QImage image(reinterpret_cast<uchar*>(canvas.Data()), canvas.Width(), canvas.Height(),
                 static_cast<qsizetype>(canvas.Stride()) * 4, QImage::Format_RGB32);
    QPainter painter(&image);
    const QFont f = CaptionQFont(font, Scale);
    painter.setFont(f);
    painter.setPen(QColor(static_cast<int>(font.Color & 0xff),
                          static_cast<int>((font.Color >> 8) & 0xff),
                          static_cast<int>((font.Color >> 16) & 0xff)));
    painter.setBackgroundMode(Qt::TransparentMode);
    // (x, y) is the top-left corner of the text cell; Qt draws from the baseline.
    painter.drawText(x, y + QFontMetrics(f).ascent(), CaptionString(text));
}

} // namespace imagesaver
