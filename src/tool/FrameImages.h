#pragma once

// Pictures in and out of the frame commands (frame, gallery), and the frame itself composed as
// the transition control would compose it. Pictures are read by the saver's own loader; Qt
// writes the PNGs, and its Format_RGB32 has the engine's pixel layout (0xffRRGGBB), so the
// conversion is a row copy.

#include <QImage>
#include <QString>

#include <cstdint>
#include <cstring>
#include <string>

#include "effects/Effect.h"
#include "frames/FrameEngine.h"
#include "pictures/PictureLoader.h"
#include "pictures/qt/QtPictureDecoder.h"
#include "platform/Bitmap.h"
#include "platform/Limits.h"
#include "platform/Random.h"
#include "tool/ToolCommand.h"

namespace imagesaver::tool {

inline QImage ImageFromBitmap(const Bitmap& b) {
    QImage image(b.Width(), b.Height(), QImage::Format_RGB32);
    for (int y = 0; y < b.Height(); ++y)
        std::memcpy(image.scanLine(y), b.Row(y),
                    sizeof(Pixel) * static_cast<std::size_t>(b.Width()));
    return image;
}

// Reads a picture as the saver does (its decoders, limits and EXIF orientation), at full size.
inline Bitmap ReadPicture(const std::string& fileName) {
    RegisterQtPictureDecoder();
    Bitmap picture;
    try {
        LoadPictureFile(picture, fileName, PictureLoadOptions{});
    } catch (const PictureError& e) {
        throw ToolError("cannot read picture " + fileName + ": " + e.what());
    }
    if (picture.Empty()) throw ToolError("empty picture " + fileName);
    if (picture.Width() > kMaxBitmapSide || picture.Height() > kMaxBitmapSide)
        throw ToolError("picture too large: " + fileName);
    return picture;
}

// The two pictures of a frame command: existing files of the same size.
inline void AddPictureOptions(CLI::App& cmd, std::string& from, std::string& to) {
    cmd.add_option("--from", from, "outgoing picture")->required()->check(CLI::ExistingFile);
    cmd.add_option("--to", to, "incoming picture, same size")->required()->check(CLI::ExistingFile);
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
