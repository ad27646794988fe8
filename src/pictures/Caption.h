#pragma once

// Caption placement is plain arithmetic on the measured size of the text; measuring and drawing
// the text need the desktop's fonts, which live in the front end. The engine sees them only
// through CaptionRenderer, so the placement is tested with fixed metrics.

#include <cstdint>
#include <string>

#include "platform/Bitmap.h"
#include "platform/Rect.h"

namespace imagesaver {

// The caption's font as the settings describe it. Size is in points (at 96 dots per inch);
// Color is 0x00BBGGRR. The default is the platform's default control font.
struct TCaptionFont {
    std::string Name = "MS Sans Serif";
    int Size = 8;
    std::uint32_t Color = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    friend bool operator==(const TCaptionFont&, const TCaptionFont&) = default;
};

struct TextExtent {
    int Width = 0;
    int Height = 0;
};

// Measures and draws one line of caption text. The text is the settings' bytes (UTF-8 when
// valid, else Windows-1252); the renderer decodes it.
class CaptionRenderer {
public:
    virtual ~CaptionRenderer() = default;
    virtual TextExtent MeasureText(const std::string& text, const TCaptionFont& font) = 0;
    // Draws text with the top-left corner of its cell at (x, y), background left as it is.
    virtual void DrawText(Bitmap& canvas, int x, int y, const std::string& text,
                          const TCaptionFont& font) = 0;
};

// What the placement needs to know.
struct CaptionLayoutInput {
    int Position = 0; // CaptionPosition: 1 below, 2 above, 3 bottom, 4 top, 5 at (X, Y)
    int X = 0;        // CaptionX
    int Y = 0;        // CaptionY
    int Width = 0;    // the control's Width
    int Height = 0;   // the control's Height
    TRect ImageRect;  // where the picture lies (only its height is used)
    TextExtent Text;  // measured size of the caption
};

// The top-left corner of the caption's cell. Positions other than 1, 2, 4 and 5 (3 included)
// put the caption at the bottom of the control.
TPoint CaptionOrigin(const CaptionLayoutInput& in);

// DrawCaption: measures text in font and draws it onto canvas at CaptionOrigin. Nothing when the
// text is empty, the position is 0 or there is no renderer.
void DrawCaption(Bitmap& canvas, const std::string& text, const TCaptionFont& font, int position,
                 int captionX, int captionY, int width, int height, const TRect& imageRect,
                 CaptionRenderer* renderer);

} // namespace imagesaver
