#pragma once

// Pictures in and out of the frame commands (frame, gallery), and the frame itself composed as
// the transition control would compose it. Qt reads and writes the files; Format_RGB32 has the
// engine's pixel layout (0xffRRGGBB), so conversion is a row copy.

#include <QImage>
#include <QString>

#include <cstdint>
#include <cstring>
#include <string>

#include "effects/Effect.h"
#include "frames/FrameEngine.h"
#include "platform/Bitmap.h"
#include "platform/Limits.h"
#include "platform/Random.h"
#include "tool/ToolCommand.h"

namespace imagesaver::tool {

inline Bitmap BitmapFromImage(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    Bitmap b(rgb.width(), rgb.height());
    for (int y = 0; y < b.Height(); ++y)
        std::memcpy(b.Row(y), rgb.constScanLine(y),
                    sizeof(Pixel) * static_cast<std::size_t>(b.Width()));
    return b;
}

inline QImage ImageFromBitmap(const Bitmap& b) {
    QImage image(b.Width(), b.Height(), QImage::Format_RGB32);
    for (int y = 0; y < b.Height(); ++y)
        std::memcpy(image.scanLine(y), b.Row(y),
                    sizeof(Pixel) * static_cast<std::size_t>(b.Width()));
    return image;
}

inline Bitmap ReadPicture(const std::string& fileName) {
    QImage image;
    if (!image.load(QString::fromStdString(fileName)))
        throw ToolError("cannot read picture " + fileName);
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        throw ToolError("empty picture " + fileName);
    if (image.width() > kMaxBitmapSide || image.height() > kMaxBitmapSide ||
        std::int64_t{image.width()} * image.height() > kMaxBitmapPixels)
        throw ToolError("picture too large: " + fileName);
    return BitmapFromImage(image);
}

inline void WritePng(const QImage& image, const std::string& fileName) {
    if (!image.save(QString::fromStdString(fileName), "PNG"))
        throw ToolError("cannot write " + fileName);
}

// The frame the control draws at `progress` in a transition from `from` to `to` with `style`
// and `step`, the process-wide generator seeded with `seed` just before the frame: the frame
// buffer holds the outgoing image, no custom-draw handler is set.
inline Bitmap ComposeFrame(const Bitmap& from, const Bitmap& to, int style, int step, int progress,
                           std::uint32_t seed) {
    Bitmap newImage = to, screen = from;
    FrameState state;
    state.OldImage = &from;
    state.NewImage = &newImage;
    state.Screen = &screen;
    state.Style = style;
    state.EffectProc = CatalogueProc(style);
    state.Step = step;
    state.Progress = progress;
    SetRandSeed(seed);
    DrawFrame(state, FrameHandlers{});
    return screen;
}

} // namespace imagesaver::tool
