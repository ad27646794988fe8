#include "control/BuiltInStyles.h"

#include "control/BuiltInFrame.h"

namespace imagesaver {

void DrawBuiltInStyle(Bitmap& dest, const Bitmap& src, const TRect& /*r*/, int step, int progress,
                      int style) {
    // The measures come from the incoming picture, as in the frame engine; r is that picture's
    // rectangle under the catalogue's contract.
    if (style < 1 || style > 127) return;
    TBuiltInFrame frame;
    frame.Screen = &dest;
    frame.NewImage = &src;
    frame.Style = style;
    frame.Step = step;
    frame.Progress = progress;
    ComposeBuiltInFrame(frame);
}

} // namespace imagesaver
