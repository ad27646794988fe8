#pragma once

// Captions through Qt's fonts: the settings' face is matched by Qt, so a face the desktop lacks
// ("MS Sans Serif") falls back to its nearest font. Sizes are points at 96 dots per inch, as on
// the system the settings come from, whatever the screen's own resolution.

#include <QFont>
#include <QString>

#include "pictures/Caption.h"

namespace imagesaver {

// The caption's bytes as text: UTF-8 when they are valid UTF-8, else Windows-1252.
QString CaptionString(const std::string& bytes);
QFont CaptionQFont(const TCaptionFont& font);

// Needs a QGuiApplication.
class QtCaptionRenderer : public CaptionRenderer {
public:
    TextExtent MeasureText(const std::string& text, const TCaptionFont& font) override;
    void DrawText(Bitmap& canvas, int x, int y, const std::string& text, const TCaptionFont& font) override;
};

} // namespace imagesaver
