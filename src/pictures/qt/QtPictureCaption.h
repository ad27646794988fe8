#pragma once

// Captions through Qt's fonts: the settings' face is matched by Qt, so a face the desktop lacks
// ("MS Sans Serif") falls back to its nearest font. Sizes are points at 96 dots per inch, as on
// the system the settings come from, whatever the screen's own resolution.

#include "pictures/Caption.h"

#include <QFont>
#include <QString>

namespace imagesaver {

// The caption's bytes as text: UTF-8 when they are valid UTF-8, else Windows-1252.
QString CaptionString(const std::string& bytes);
// scale: device pixels per logical pixel of the screen the caption is shown on.
QFont CaptionQFont(const TCaptionFont& font, double scale = 1.0);

// Needs a QGuiApplication.
class QtCaptionRenderer : public CaptionRenderer {
public:
    // The pictures are drawn in device pixels; on a scaled desktop the caption grows with the
    // scale, so that its points stay points to the eye.
    double Scale = 1.0;

    TextExtent MeasureText(const std::string& text, const TCaptionFont& font) override;
    void DrawText(Bitmap& canvas, int x, int y, const std::string& text,
                  const TCaptionFont& font) override;
};

} // namespace imagesaver
