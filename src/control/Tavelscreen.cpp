// The control's data, setters, geometry, painting and messages. The animation (Start, Stop,
// Progress, the worker's steps) is in TavelscreenAnimation.cpp.

#include "control/Tavelscreen.h"

#include "frames/Fade.h"

#include "control/AnimateWorker.h"
#include "frames/PictureGeometry.h"
#include "platform/Blit.h"

#include <algorithm>
#include <utility>

namespace imagesaver {

namespace {

// TileGraphic: the graphic at (R.Left + gw·j, R.Top + gh·i) for i in 0 ..= R height div gh and
// j in 0 ..= R width div gw. The last row and column reach past R; on the client canvas that
// spill is clipped away, so one tiling pass over the covered area draws the same pixels.
void TileGraphic(Bitmap& canvas, const TRect& r, const Bitmap& graphic) {
    if (graphic.Empty()) return;
    const int gw = graphic.Width();
    const int gh = graphic.Height();
    // covered is rounded up to whole tiles past r. For r 100 wide and a graphic 30 wide, 100/30 +
    // 1 gives 4 columns, which reach Left + 120.
    const TRect covered{r.Left, r.Top, r.Left + gw * (RectWidth(r) / gw + 1),
                        r.Top + gh * (RectHeight(r) / gh + 1)};
    TileBitmap(canvas, covered, graphic);
}

} // namespace

// The built-in frame engine is the default; SetFrameEngine replaces it and clears FBuiltInEngine.
TCustomTavelscreen::TCustomTavelscreen(AnimationHost& host)
    : FHost(host), FFrameEngine(imagesaver::DrawFrame) {
}

TCustomTavelscreen::~TCustomTavelscreen() {
    // FDestroying is set first, so PictureChanged and Invalidate do nothing while the worker
    // finishes. FAlive going false tells an unthreaded loop higher on the stack that the control
    // is gone.
    FDestroying = true;
    *FAlive = false;
    if (FThread) {
        // The worker is asked to end before FinishWorker waits for it.
        FThread->Terminate();
        FinishWorker();
    }
}

// ---- picture and background ----

void TCustomTavelscreen::SetPicture(const Bitmap* picture) {
    if (picture)
        FPicture = *picture;
    else
        FPicture.Clear();
    PictureChanged();
}

void TCustomTavelscreen::SetPicture(Bitmap&& picture) {
    FPicture = std::move(picture);
    PictureChanged();
}

void TCustomTavelscreen::SetBgPicture(const Bitmap* picture) {
    if (picture)
        FBgPicture = *picture;
    else
        FBgPicture.Clear();
    BgPictureChanged();
}

void TCustomTavelscreen::PictureChanged() {
    if (FDestroying) return;
    // OnChange fires on every change, an emptied picture included, but AutoSize resizes only for a
    // non-empty picture.
    if (!FPicture.Empty() && FAutoSize) AdjustSize();
    if (OnChange) OnChange(*this);
}

void TCustomTavelscreen::BgPictureChanged() {
    // No repaint is requested from inside Paint, which would re-enter it.
    if (FBgMode != bmNone && !FPainting) Invalidate();
}

void TCustomTavelscreen::AdjustSize() {
    // Only an unaligned control follows its picture's size.
    if (FPicture.Empty() || FAlign != alNone) return;
    if (FPicture.Width() == FWidth && FPicture.Height() == FHeight) return;
    SetBounds(FLeft, FTop, FPicture.Width(), FPicture.Height());
    // SetBounds only stores the fields, so the host is told of the new bounds here.
    FHost.BoundsChanged({FLeft, FTop, FLeft + FWidth, FTop + FHeight});
}

void TCustomTavelscreen::LoadPicture(const std::string& fileName) {
    // Without LoadCancel, the load gets a flag that is never set, so LoadAndFitPicture always
    // receives a valid reference.
    static const std::atomic<bool> kNeverCancelled{false};
    AcceptLoadedPicture(
        LoadAndFitPicture(LoadRequest(fileName), LoadCancel ? *LoadCancel : kNeverCancelled));
}

PictureLoadRequest TCustomTavelscreen::LoadRequest(const std::string& fileName,
                                                   bool scrambled) const {
    // The brace order follows PictureLoadRequest's members. Reordering either side would silently
    // swap same-typed fields such as Width and Height.
    return {fileName,
            scrambled,
            Preparation.PrepareImage,
            Preparation.FitMode,
            FWidth,
            FHeight,
            FColor,
            AutoRotate,
            Decoders};
}

void TCustomTavelscreen::AcceptLoadedPicture(LoadedPicture&& loaded) {
    // A picture that could not be loaded leaves Picture as it was; a failing step leaves it as
    // far as it got. Nothing is reported.
    Bitmap picture = std::exchange(FPicture, Bitmap());
    // For Failed and Abandoned, picture still holds the old picture taken out above. SetPicture
    // runs in every case, so OnChange fires even when the old picture is simply put back.
    if (loaded.Stage == LoadedPicture::Loaded || loaded.Stage == LoadedPicture::Fitted)
        picture = std::move(loaded.Picture);
    if (loaded.Stage == LoadedPicture::Fitted) {
        const PictureControl control{FWidth,   FHeight,  FColor,    AutoRotate,
                                     Captions, Decoders, LoadCancel};
        // A fitted result gets the remaining preparation here on the UI thread, with Captions,
        // which the request does not carry.
        PrepareFittedPicture(picture, Preparation, control);
    }
    SetPicture(std::move(picture));
}

void TCustomTavelscreen::LoadPictureData(std::span<const std::uint8_t> data,
                                         const std::string& fileName) {
    // The loader works on the current picture. If it throws, whatever it left there goes back
    // through SetPicture.
    Bitmap picture = std::exchange(FPicture, Bitmap());
    const PictureControl control{FWidth,   FHeight,  FColor,    AutoRotate,
                                 Captions, Decoders, LoadCancel};
    try {
        imagesaver::LoadPictureFromData(picture, data, fileName, Preparation, control);
    } catch (...) {
        // Never reported, as LoadPicture.
    }
    SetPicture(std::move(picture));
}

void TCustomTavelscreen::LoadPictureFile(Bitmap& target, const std::string& fileName) const {
    // Only decoding options are filled, so no fit or preparation happens.
    PictureLoadOptions options;
    options.Color = FColor;
    options.AutoRotate = AutoRotate;
    options.Decoders = Decoders;
    options.Cancel = LoadCancel;
    imagesaver::LoadPictureFile(target, fileName, options);
}

// ---- setters ----

void TCustomTavelscreen::SetBgMode(TBackgroundMode mode) {
    if (mode == FBgMode) return;
    FBgMode = mode;
    // A mode change is visible only when there is a background picture.
    if (!FBgPicture.Empty() && !FPainting) Invalidate();
}

void TCustomTavelscreen::SetAutoSize(bool value) {
    if (value == FAutoSize) return;
    FAutoSize = value;
    if (value) AdjustSize();
}

void TCustomTavelscreen::SetCenter(bool value) {
    if (value == FCenter) return;
    FCenter = value;
    // The picture rectangle depends on FCenter, so it is recomputed before the repaint.
    if (!FPicture.Empty()) CalcPictureRect();
    if (!FScreen.Empty() && !FPainting) Invalidate();
}

void TCustomTavelscreen::SetStretch(bool value) {
    if (value == FStretch) return;
    FStretch = value;
    if (!FScreen.Empty() && !FPainting) Invalidate();
}

void TCustomTavelscreen::SetStretchFine(bool value) {
    if (value == FStretchFine) return;
    FStretchFine = value;
    if (!FScreen.Empty() && !FPainting) Invalidate();
}

void TCustomTavelscreen::SetStep(int value) {
    // The value is clamped before it is narrowed to 16 bits, so 0 stores 1 and 250 stores 100.
    FStep = static_cast<std::uint16_t>(std::clamp(value, 1, 100));
}

void TCustomTavelscreen::SetColor(TColor value) {
    if (value == FColor) return;
    FColor = value;
    if (!FPainting) Invalidate();
}

// ---- geometry ----

void TCustomTavelscreen::CalcPictureRect() {
    // The rectangle is sized from the frame buffer, not from Picture.
    FPictureRect = imagesaver::CalcPictureRect(FPictureRect, FScreen.Width(), FScreen.Height(),
                                               FCenter, FWidth, FHeight);
}

void TCustomTavelscreen::Invalidate() {
    if (FDestroying) return;
    FHost.Invalidate({FLeft, FTop, FLeft + FWidth, FTop + FHeight});
}

void TCustomTavelscreen::InvalidatePictureRect(const TRect& r) {
    if (FDestroying) return;
    // A stretch onto an empty picture rectangle would divide by zero: nothing is shown there.
    if (FStretch && IsRectEmpty(FPictureRect)) return;
    const TPictureLayout layout{FPictureRect, ClientRect(), FStretch, FStretchFine, FCenter};
    // A picture-coordinate rectangle is mapped through the same layout Paint uses. The control's
    // offset is then added for the host.
    const TRect mapped = MapPictureRect(r, layout);
    if (IsRectEmpty(mapped)) return;
    FHost.Invalidate(OffsetRect(mapped, FLeft, FTop));
}

// ---- painting ----

void TCustomTavelscreen::Paint() {
    // A pending frame is composed into FScreen before anything below reads it.
    SettleScreen();
    const TRect client = ClientRect();
    const Pixel color = ColorToPixel(FColor);
    // A resize reallocates the buffer filled with the colour and marks it incomplete. The next
    // paint then composes the whole client whatever the clip.
    if (FBuffer.Width() != FWidth || FBuffer.Height() != FHeight) {
        FBuffer.Reset(FWidth, FHeight, color);
        FBufferComplete = false;
    }
    const bool background = !FBgPicture.Empty() && FBgMode != bmNone;

    // The common case (the slideshow's): the frame buffer unscaled over the plain colour. Only
    // the area being painted is composed, and the colour only around the frame buffer, which is
    // opaque and covers every pixel under it.
    if (!background && !FStretch) {
        const TRect area =
            FPaintClip && FBufferComplete ? IntersectRect(*FPaintClip, client) : client;
        DrawPlain(FBuffer, area);
        // Only a compose of the whole client makes the buffer complete again.
        if (area == client) {
            FBufferComplete = true;
            FBufferBypassed = false;
        }
        return;
    }

    // Every other scene is recomposed over the whole client: colour, then background, then the
    // frame buffer.
    FillRect(FBuffer, client, color);
    if (background) {
        switch (FBgMode) {
        case bmTiled: TileGraphic(FBuffer, client, FBgPicture); break;
        case bmStretched: StretchRect(FBuffer, client, FBgPicture, FBgPicture.Bounds()); break;
        case bmCentered:
            // The offset is negative when the background is larger than the control, so its middle
            // shows. For a control 100 wide and a background 50 wide it is 25.
            DrawBitmap(FBuffer, (FWidth - FBgPicture.Width()) / 2,
                       (FHeight - FBgPicture.Height()) / 2, FBgPicture);
            break;
        case bmNone: break;
        }
    }
    if (!FScreen.Empty()) {
        if (!FStretch)
            DrawBitmap(FBuffer, FPictureRect.Left, FPictureRect.Top, FScreen);
        else if (FStretchFine)
            StretchRect(FBuffer, FitRect(FPictureRect, client), FScreen, FScreen.Bounds(),
                        &FPaintColumns);
        else
            StretchRect(FBuffer, client, FScreen, FScreen.Bounds(), &FPaintColumns);
    }
    FBufferComplete = true;
    FBufferBypassed = false;
}

bool TCustomTavelscreen::PlainScene() const {
    return !Transparent && !FStretch && (FBgPicture.Empty() || FBgMode == bmNone);
}

TCustomTavelscreen::PlainParts TCustomTavelscreen::PlainPartsOf(const TRect& area) const {
    const TRect a = IntersectRect(area, ClientRect());
    PlainParts parts{};
    // With no frame buffer, nothing is covered and the whole area is border.
    parts.Covered = FScreen.Empty() ? TRect{} : IntersectRect(FPictureRect, a);
    const TRect& c = parts.Covered;
    if (IsRectEmpty(c)) {
        // Only Borders[0] is set; the others stay empty from value initialisation.
        parts.Borders[0] = a;
        return parts;
    }
    parts.Source = OffsetRect(c, -FPictureRect.Left, -FPictureRect.Top);
    // The top and bottom bands span the area's width, while the left and right bands span only the
    // covered rows, so the four never overlap.
    parts.Borders = {
        TRect{a.Left, a.Top, a.Right, c.Top}, TRect{a.Left, c.Bottom, a.Right, a.Bottom},
        TRect{a.Left, c.Top, c.Left, c.Bottom}, TRect{c.Right, c.Top, a.Right, c.Bottom}};
    return parts;
}

void TCustomTavelscreen::DrawPlain(BitmapView target, const TRect& area) const {
    const PlainParts parts = PlainPartsOf(area);
    const Pixel color = ColorToPixel(FColor);
    for (const TRect& border : parts.Borders) FillRect(target, border, color);
    if (IsRectEmpty(parts.Covered)) return;
    // A pending frame is drawn straight from the two transition pictures, leaving FScreen
    // untouched.
    if (FramePending())
        ComposePending(target, parts.Covered.Left, parts.Covered.Top, parts.Source);
    else
        CopyRect(target, parts.Covered.Left, parts.Covered.Top, FScreen, parts.Source);
}

void TCustomTavelscreen::ComposePending(BitmapView target, int x, int y,
                                        const TRect& source) const {
    const Bitmap& from = *FOldImage;
    const Bitmap& to = *FNewImage;
    const TRect whole = to.Bounds();
    // No composed procedure means a fade, which is blended straight into the target at the pending
    // progress.
    if (!FPending.Composed) {
        BlendRect(target, x, y, from, to, source, FPending.Progress, FBandPool.get());
        return;
    }
    // The effect composes whole frames only. It can draw directly into the target only when the
    // whole frame is wanted and lies inside the target.
    if (source == whole && x >= 0 && y >= 0 && x + RectWidth(whole) <= target.Width() &&
        y + RectHeight(whole) <= target.Height()) {
        FPending.Composed(target.Part(OffsetRect(whole, x, y)), from, to, whole, FPending.Step,
                          FPending.Progress);
        return;
    }
    // Part of a frame (a window uncovered in part): composed whole aside, then copied.
    Bitmap frame(to.Width(), to.Height());
    FPending.Composed(frame, from, to, whole, FPending.Step, FPending.Progress);
    CopyRect(target, x, y, frame, source);
}

const Bitmap& TCustomTavelscreen::Screen() {
    SettleScreen();
    return FScreen;
}

bool TCustomTavelscreen::HandlePlainPaint() {
    if (!PlainScene()) return false;
    // The back buffer no longer matches what the screen shows, so the next Paint composes it whole
    // and ignores its clip.
    FBufferComplete = false;
    FBufferBypassed = true;
    return true;
}

bool TCustomTavelscreen::HandlePaint(const TRect* clip) {
    // Re-entrant or off-thread paints are refused, and FBuffer keeps its last image.
    if (FPainting || !FHost.IsUiThread()) return false;
    FPainting = true;
    FPaintClip = clip;
    // The guard resets FPainting and the clip even if Paint throws.
    struct Reset {
        TCustomTavelscreen& Control;
        ~Reset() {
            Control.FPainting = false;
            Control.FPaintClip = nullptr;
        }
    } reset{*this};
    Paint();
    return true;
}

void TCustomTavelscreen::Clear() {
    // Clear is refused while a transition runs or a catalogue frame holds FScreen. The spare
    // images and frame memory are dropped with the frame.
    if (FBusy || FScreen.Empty() || FScreenLocked) return;
    FScreen = Bitmap();
    FSpareOld.reset();
    FSpareNew.reset();
    FFrameMemory.Forget();
    Invalidate();
}

// ---- messages ----

void TCustomTavelscreen::SetBounds(int left, int top, int width, int height) {
    // Negative sizes are stored as 0.
    width = std::max(width, 0);
    height = std::max(height, 0);
    const bool resized = width != FWidth || height != FHeight;
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    // Only a real size change recomputes the picture rectangle; a move alone does not.
    if (resized) SizeChanged();
}

void TCustomTavelscreen::SizeChanged() {
    // While Picture is empty the rectangle is not recomputed, even if a frame buffer is shown.
    if (FPicture.Empty()) return;
    CalcPictureRect();
    if (!FScreen.Empty() && !FPainting) Invalidate();
}

void TCustomTavelscreen::MouseEnter() {
    // Each mouse and click message only forwards to its event when one is set.
    if (OnMouseEnter) OnMouseEnter(*this);
}

void TCustomTavelscreen::MouseLeave() {
    if (OnMouseLeave) OnMouseLeave(*this);
}

void TCustomTavelscreen::MouseDown(TMouseButton button, int x, int y) {
    if (OnMouseDown) OnMouseDown(*this, button, x, y);
}

void TCustomTavelscreen::MouseUp(TMouseButton button, int x, int y) {
    if (OnMouseUp) OnMouseUp(*this, button, x, y);
}

void TCustomTavelscreen::MouseMove(int x, int y) {
    if (OnMouseMove) OnMouseMove(*this, x, y);
}

void TCustomTavelscreen::Click() {
    if (OnClick) OnClick(*this);
}

void TCustomTavelscreen::DblClick() {
    if (OnDblClick) OnDblClick(*this);
}

} // namespace imagesaver
