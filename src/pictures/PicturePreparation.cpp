/*
 * Loads a picture file and prepares it for the control: it is fitted (scaled or cropped about its
 * centre), composed on the backdrop or at a random spot, given its caption, and padded so it
 * covers the previous picture. LoadPicture and LoadPictureFromData pass the fit into the load
 * options, so a decoder may return a reduced picture, and hand the full size it reports to
 * FitPicture. PicturePreparation is shared state across calls: ImageRect is reset on each
 * preparation and moved by padding, and PreviousPicture carries over to the next picture. The
 * steps throw; PreparePicture and PrepareFittedPicture catch and return false.
 */
#include "pictures/PicturePreparation.h"

#include "pictures/PictureScaler.h"
#include "platform/Blit.h"
#include "platform/Random.h"

#include <algorithm>
#include <cmath>

namespace imagesaver {

namespace {

// Modes 0 and 2 scale; mode 1 crops, and any other mode leaves the size alone.
bool Shrinks(int fitMode) {
    return fitMode == 0 || fitMode == 2;
}

// One axis of the centred crop: source start, destination start, length.
struct CropAxis {
    int Source, Dest, Length;
};
// Example: picture 500, control 300 gives source 100, destination 0, length 300; picture 200,
// control 300 gives source 0, destination 50, length 200.
CropAxis Crop(int picture, int control) {
    if (picture > control) return {(picture - control) / 2, 0, control};
    return {0, (control - picture) / 2, picture};
}

// The offset of a picture of extent p on a control of extent c. Where the picture is larger
// than the control a random draw has no room: the picture is centred there, so its middle
// shows, as it does without RandomPosition.
int Place(int control, int picture, bool random) {
    if (random && control >= picture) return Random(control - picture);
    // A picture of 400 on a control of 300 gets -50, so it overhangs by 50 on each side.
    return (control - picture) / 2;
}

} // namespace

PictureSize FitSize(PictureSize picture, int width, int height, int fitMode) {
    const int pw = picture.Width, ph = picture.Height;
    // An unsized control or picture leaves the size unchanged.
    if (width <= 0 || height <= 0 || pw <= 0 || ph <= 0) return picture;
    if (Shrinks(fitMode)) {
        // Mode 0 keeps a picture that already fits; mode 2 goes on and may enlarge it.
        if (fitMode != 2 && pw <= width && ph <= height) return picture;
        const double rw = static_cast<double>(pw) / width;
        const double rh = static_cast<double>(ph) / height;
        // A sliver of a picture would round to no rows at all, leaving nothing to show.
        if (rw > rh) return {width, std::max(1, static_cast<int>(std::trunc(ph / rw)))};
        return {std::max(1, static_cast<int>(std::trunc(pw / rh))), height};
    }
    // Either side overflowing gives the full control size: 500×200 in 300×300 gives 300×300, and
    // FitPicture then centres the 200 rows on Color.
    if (fitMode == 1 && (pw > width || ph > height)) return {width, height};
    return picture;
}

PictureLoadOptions LoadOptionsFor(const PicturePreparation& prep, const PictureControl& control) {
    PictureLoadOptions options;
    options.Color = control.Color;
    options.AutoRotate = control.AutoRotate;
    options.Decoders = control.Decoders;
    options.Cancel = control.Cancel;
    // Without a fit, FitWidth and FitHeight stay 0 and the decoder works at full size.
    if (prep.PrepareImage && (Shrinks(prep.FitMode) || prep.FitMode == 1)) {
        options.FitWidth = control.Width;
        options.FitHeight = control.Height;
        options.FitMode = prep.FitMode;
    }
    return options;
}

void FitPicture(Bitmap& picture, PictureSize fullSize, int fitMode, const PictureControl& control) {
    if (picture.Empty()) return;
    const int W = control.Width, H = control.Height;
    // With no full size reported, the loaded picture's own size stands in for it.
    if (fullSize.Width <= 0 || fullSize.Height <= 0) fullSize = {picture.Width(), picture.Height()};
    const PictureSize fitted = FitSize(fullSize, W, H, fitMode);
    if (Shrinks(fitMode)) {
        // Sized from the full size, so a picture decoded at a reduced scale (or already fitted
        // by its decoder) ends up exactly as a full decode would.
        if (picture.Width() == fitted.Width && picture.Height() == fitted.Height) return;
        picture = ScalePicture(picture, fitted.Width, fitted.Height);
        return;
    }
    // Only mode 1 with a full size larger than the control on some side is cropped.
    if (fitMode != 1 || (fullSize.Width <= W && fullSize.Height <= H)) return;
    const CropAxis cx = Crop(fullSize.Width, W), cy = Crop(fullSize.Height, H);
    // The canvas starts as Color, which shows on any axis where the picture is shorter than the
    // control.
    Bitmap cropped(W, H, ColorToPixel(control.Color));
    if (picture.Width() == cx.Length && picture.Height() == cy.Length &&
        !(picture.Width() == fullSize.Width && picture.Height() == fullSize.Height)) {
        // The decoder kept only the part the crop shows.
        CopyRect(cropped, cx.Dest, cy.Dest, picture, picture.Bounds());
    } else {
        // Otherwise the picture is taken as full size and the centred window is cut from it.
        CopyRect(cropped, cx.Dest, cy.Dest, picture,
                 {cx.Source, cy.Source, cx.Source + cx.Length, cy.Source + cy.Length});
    }
    picture = std::move(cropped);
}

void ComposeOnBackdrop(Bitmap& picture, const PicturePreparation& prep,
                       const PictureControl& control) {
    const int W = control.Width, H = control.Height;
    const int pw = picture.Width(), ph = picture.Height();
    // Random placement applies only when the picture is smaller than the control on some side;
    // otherwise, with BackdropMode 0, the picture is left as it is.
    const bool random = prep.RandomPosition && (pw < W || ph < H);
    if (!random && prep.BackdropMode == 0) return;
    if (W <= 0 || H <= 0) return;
    // With an empty BackdropPicture, or mode 0, the canvas stays plain Color; mode 2 replaces it
    // with the stretched backdrop.
    Bitmap canvas(W, H, ColorToPixel(control.Color));
    if (!prep.BackdropPicture.Empty()) {
        if (prep.BackdropMode == 1)
            TileBitmap(canvas, canvas.Bounds(), prep.BackdropPicture);
        else if (prep.BackdropMode == 2)
            canvas = ScalePicture(prep.BackdropPicture, W, H);
    }
    const int x = Place(W, pw, random);
    const int y = Place(H, ph, random);
    DrawBitmap(canvas, x, y, picture);
    picture = std::move(canvas);
}

void CaptionOnPicture(Bitmap& picture, const PicturePreparation& prep,
                      const PictureControl& control) {
    if (prep.CaptionText.empty() || prep.CaptionPosition == 0) return;
    const int W = control.Width, H = control.Height;
    if (W <= 0 || H <= 0) return;
    Bitmap canvas(W, H, ColorToPixel(control.Color));
    // A picture already of control size lands at 0, 0; a larger one is clipped about its centre.
    DrawBitmap(canvas, (W - picture.Width()) / 2, (H - picture.Height()) / 2, picture);
    DrawCaption(canvas, prep.CaptionText, prep.CaptionFont, prep.CaptionPosition, prep.CaptionX,
                prep.CaptionY, W, H, prep.ImageRect, control.Captions);
    picture = std::move(canvas);
}

void PadPicture(Bitmap& picture, PicturePreparation& prep, const PictureControl& control) {
    const int pw = picture.Width(), ph = picture.Height();
    Bitmap padded;
    // Padding happens only over a plain Color backdrop.
    if (prep.BackdropMode == 0) {
        const TRect ref = prep.PadToClient ? TRect{0, 0, control.Width, control.Height}
                                           : prep.PreviousPicture.Bounds();
        const int rw = RectWidth(ref), rh = RectHeight(ref);
        if (prep.PadToClient || rw > pw || rh > ph) {
            // Example: picture 300×200 against a previous 400×300 gives 403×303, with dx = 103 / 2
            // + 1 = 52 and dy = 103 / 2 + 1 = 52.
            padded =
                Bitmap(std::max(pw, rw) + 3, std::max(ph, rh) + 3, ColorToPixel(control.Color));
            const int dx = (padded.Width() - pw) / 2 + 1;
            const int dy = (padded.Height() - ph) / 2 + 1;
            DrawBitmap(padded, dx, dy, picture);
            // ImageRect records where the picture now sits inside the padding.
            prep.ImageRect = {dx, dy, dx + pw, dy + ph};
        }
    }
    // The next picture is measured against this one as it was before the margins.
    prep.PreviousPicture = picture;
    if (!padded.Empty()) picture = std::move(padded);
}

bool PreparePicture(Bitmap& picture, PicturePreparation& prep, const PictureControl& control,
                    PictureSize fullSize) {
    try {
        // A failed fit stops here, so no later step runs on a half-fitted picture.
        FitPicture(picture, fullSize, prep.FitMode, control);
    } catch (...) {
        return false;
    }
    return PrepareFittedPicture(picture, prep, control);
}

bool PrepareFittedPicture(Bitmap& picture, PicturePreparation& prep,
                          const PictureControl& control) {
    try {
        // Reset on each call, so a picture that is not padded reports its own bounds.
        prep.ImageRect = {0, 0, picture.Width(), picture.Height()};
        ComposeOnBackdrop(picture, prep, control);
        CaptionOnPicture(picture, prep, control);
        // For the first picture, the previous picture is this one, so it is padded only with
        // PadToClient.
        if (prep.PreviousPicture.Empty()) prep.PreviousPicture = picture;
        PadPicture(picture, prep, control);
        return true;
    } catch (...) {
        return false;
    }
}

bool LoadPicture(Bitmap& picture, const std::string& fileName, PicturePreparation& prep,
                 const PictureControl& control) {
    PictureSize full;
    try {
        // full is the size before any reduced-scale decode, for FitPicture to size from.
        full = LoadPictureFile(picture, fileName, LoadOptionsFor(prep, control));
    } catch (...) {
        return false;
    }
    // Without PrepareImage the picture keeps the size it was decoded at.
    if (!prep.PrepareImage) return true;
    return PreparePicture(picture, prep, control, full);
}

bool LoadPictureFromData(Bitmap& picture, std::span<const std::uint8_t> data,
                         const std::string& fileName, PicturePreparation& prep,
                         const PictureControl& control) {
    PictureSize full;
    try {
        full = LoadPictureData(picture, data, UpperExtension(fileName), fileName,
                               LoadOptionsFor(prep, control));
    } catch (...) {
        return false;
    }
    if (!prep.PrepareImage) return true;
    return PreparePicture(picture, prep, control, full);
}

void FitBackdrop(Bitmap& backdrop, int backdropMode, int width, int height) {
    if (backdrop.Empty() || width <= 0 || height <= 0) return;
    // Mode 2 scales the backdrop to the control size ahead of time, so ComposeOnBackdrop's
    // ScalePicture finds equal sizes and only copies it.
    if (backdropMode == 2) {
        if (backdrop.Width() != width || backdrop.Height() != height)
            backdrop = ScalePicture(backdrop, width, height);
    } else if (backdropMode == 1 && (backdrop.Width() > width || backdrop.Height() > height)) {
        // Tiles start at the top-left corner, so only that much of a large tile ever shows.
        const int w = std::min(backdrop.Width(), width), h = std::min(backdrop.Height(), height);
        // Every pixel of shown is overwritten by the copy that follows.
        Bitmap shown(w, h);
        CopyRect(shown, 0, 0, backdrop, {0, 0, w, h});
        backdrop = std::move(shown);
    }
}

} // namespace imagesaver
