#include "pictures/qt/QtPictureCaption.h"

#include "platform/Limits.h"
#include "platform/TextCodec.h"

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace imagesaver {

QString CaptionString(const std::string& bytes) {
    // The engine's one rule for text shown to a person: UTF-8 when valid, else Windows-1252.
    const std::string text = DisplayText(bytes);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFont CaptionQFont(const TCaptionFont& font, double scale) {
    QFont f(QString::fromLocal8Bit(font.Name.c_str()));
    // Points at 96 dots per inch; a negative size is a height in pixels, both then scaled to the
    // screen. Worked out in 64 bits (the most negative size has no positive counterpart in 32)
    // and held to what a screen can show: a glyph a million pixels high would only make Qt
    // allocate without end.
    const long long size = font.Size;
    const long long pixels = size < 0 ? -size : (size * 96 + 36) / 72;
    const double scaled = std::round(static_cast<double>(pixels) * scale);
    // Written so that a scale that is not a number gives the smallest size, not an undefined cast.
    const double held =
        scaled >= 1.0 ? std::min(scaled, static_cast<double>(kMaxCaptionPixels)) : 1.0;
    f.setPixelSize(static_cast<int>(held));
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
