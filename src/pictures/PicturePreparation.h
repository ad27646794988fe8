#pragma once

// Picture preparation: after a file is loaded, the picture is fitted to the control, composed on
// the backdrop or at a random position, given its caption, and padded so that it covers the
// previous picture. The transition control holds the members below and calls LoadPicture; the
// steps are exposed one by one for the tests and the tool.

#include <cstdint>
#include <string>

#include "pictures/Caption.h"
#include "pictures/PictureLoader.h"
#include "platform/Bitmap.h"
#include "platform/Rect.h"

namespace imagesaver {

// The control's members that steer loading and preparation. An empty Bitmap means "no graphic".
struct PicturePreparation {
    bool PrepareImage = true;
    std::uint8_t FitMode = 0;       // 0 shrink to fit, 1 crop centred, 2 always scale, else leave
    bool RandomPosition = false;
    std::uint8_t BackdropMode = 0;  // 0 Color, 1 BackdropPicture tiled, 2 stretched
    Bitmap BackdropPicture;
    std::string CaptionText;
    TCaptionFont CaptionFont;
    std::uint8_t CaptionPosition = 0; // 0 none, 1 below, 2 above, 3 bottom, 4 top, 5 at (X, Y)
    std::int32_t CaptionX = 0;
    std::int32_t CaptionY = 0;
    bool PadToClient = false;
    TRect ImageRect;
    Bitmap PreviousPicture;         // copy of the last prepared picture before padding
};

// The control's side: its size, its Color (0x00BBGGRR), the "AutoRotate" setting and the
// front end's text renderer (none: captions are placed but not drawn).
struct PictureControl {
    int Width = 100;
    int Height = 100;
    std::uint32_t Color = 0;
    bool AutoRotate = true;
    CaptionRenderer* Captions = nullptr;
};

// The load options LoadPicture uses for the control: its Color, AutoRotate and, when the
// preparation will fit the picture, the fit that lets a JPEG decode at a reduced scale.
PictureLoadOptions LoadOptionsFor(const PicturePreparation& prep, const PictureControl& control);

// LoadPicture: loads fileName into picture and, when PrepareImage is set, prepares it. Never
// throws: a failure leaves picture as far as it got (a file that cannot be loaded leaves it
// unchanged). Returns whether every step succeeded.
bool LoadPicture(Bitmap& picture, const std::string& fileName, PicturePreparation& prep,
                 const PictureControl& control);

// The preparation steps in their order, on a picture already loaded. fullSize is the size
// LoadPictureFile returned (the picture's own size when zero). Never throws; returns false when
// a step failed, leaving picture as far as it got.
bool PreparePicture(Bitmap& picture, PicturePreparation& prep, const PictureControl& control,
                    PictureSize fullSize = {});

// The new size FitPicture gives a picture of the given full size; equal to it when the mode
// leaves the size alone. Modes 0 and 2 scale; mode 1 crops to W × H when the picture is larger.
PictureSize FitSize(PictureSize picture, int width, int height, int fitMode);

// The steps one by one (they throw on failure, e.g. an allocation beyond the limits).
void FitPicture(Bitmap& picture, PictureSize fullSize, int fitMode, const PictureControl& control);
void ComposeOnBackdrop(Bitmap& picture, const PicturePreparation& prep,
                       const PictureControl& control);
void CaptionOnPicture(Bitmap& picture, const PicturePreparation& prep,
                      const PictureControl& control);
void PadPicture(Bitmap& picture, PicturePreparation& prep, const PictureControl& control);

} // namespace imagesaver
