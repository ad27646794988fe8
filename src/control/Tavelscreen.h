#pragma once

// The transition control: shows one picture at a time over a background and passes from the
// picture on show to the next through an animated transition. TCustomTavelscreen holds all the
// state and rules; TTavelscreen publishes the properties. The control draws into bitmaps only
// and reaches the window system, the clock and threads through its AnimationHost, so the Qt
// widget, the tests and the command-line renderer all run exactly this code.
//
// Threads: everything here runs on the UI thread. The animation worker only paces the frames
// and hands each step to the UI thread (AnimateWorker, HandOver).

#include "control/AnimationHost.h"
#include "control/PictureLoadJob.h"
#include "frames/FrameEngine.h"
#include "pictures/PicturePreparation.h"
#include "platform/Bitmap.h"
#include "platform/BitmapView.h"
#include "platform/Blit.h"
#include "platform/Rect.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace imagesaver {

class AnimateWorker;

enum TBackgroundMode : std::uint8_t { bmNone, bmTiled, bmStretched, bmCentered };
enum TAlign : std::uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };

using TShowStyle = std::uint8_t; // effect number 0..kEffectCount
using TColor = std::uint32_t;    // 0x00BBGGRR, as the settings write it

class TCustomTavelscreen;
using TNotifyEvent = std::function<void(TCustomTavelscreen& sender)>;
// (Sender, Picture = the incoming image, Screen = the frame buffer)
using TCustomDrawEvent =
    std::function<void(TCustomTavelscreen& sender, Bitmap& picture, Bitmap& screen)>;
enum TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };
using TMouseEvent =
    std::function<void(TCustomTavelscreen& sender, TMouseButton button, int x, int y)>;
using TMouseMoveEvent = std::function<void(TCustomTavelscreen& sender, int x, int y)>;

// The frame engine the control calls; the tests put a fake in its place.
using FrameEngineProc =
    std::function<FrameOutcome(const FrameState& state, const FrameHandlers& handlers)>;

class TCustomTavelscreen {
public:
    explicit TCustomTavelscreen(AnimationHost& host);
    // Waits for a running worker (still carrying out its pending step); fires no event.
    virtual ~TCustomTavelscreen();
    TCustomTavelscreen(const TCustomTavelscreen&) = delete;
    TCustomTavelscreen& operator=(const TCustomTavelscreen&) = delete;

    // ---- operations (UI thread) ----
    // Loads fileName into Picture and prepares it; never reports a failure, never repaints.
    void LoadPicture(const std::string& fileName);
    // LoadPicture in two halves, for loading away from the UI thread: the request for fileName
    // with the control's present state (its half runs anywhere, LoadAndFitPicture), and taking
    // the result, which runs the remaining preparation steps here. LoadPicture is exactly
    // AcceptLoadedPicture(LoadAndFitPicture(LoadRequest(fileName), cancel)), cancel being
    // LoadCancel when set.
    PictureLoadRequest LoadRequest(const std::string& fileName, bool scrambled = false) const;
    void AcceptLoadedPicture(LoadedPicture&& loaded);
    // LoadPicture for a picture already in memory (an unscrambled picture); fileName is the file
    // the bytes came from, whose extension chooses the decoder.
    void LoadPictureData(std::span<const std::uint8_t> data, const std::string& fileName);
    // Loads fileName into target as it is (no preparation). Throws PictureError.
    void LoadPictureFile(Bitmap& target, const std::string& fileName) const;
    // Begins a transition from what the control shows to Picture. Threaded: returns after the
    // first frame; unthreaded: returns when the transition has ended. Failures propagate.
    void Start();
    // Ends a running transition at once, without OnComplete; returns after the worker ended.
    void Stop();
    // Drops the displayed picture: from then on only Color and BgPicture are painted.
    void Clear();
    int Progress() const { return FProgress; }
    // Draws the frame for v while Busy; v above 100 counts as 100.
    void SetProgress(int v);
    bool Busy() const { return FBusy; }
    // Invalidates a rectangle given in picture coordinates.
    void InvalidatePictureRect(const TRect& r);
    // The whole control.
    void Invalidate();

    // ---- messages from the host ----
    // Erase-background: handled, nothing erased.
    bool EraseBackground() { return true; }
    // Paint: composes FBuffer. Returns false when the request is ignored (while painting, or on
    // another thread than the UI thread); FBuffer then keeps the last composed image. With a
    // clip (client coordinates), only the part that will reach the screen needs composing:
    // FBuffer outside it keeps what was painted there before, which is what the screen shows.
    bool HandlePaint(const TRect* clip = nullptr);
    // The host resized or moved the control.
    void SetBounds(int left, int top, int width, int height);
    void MouseEnter();
    void MouseLeave();
    void MouseDown(TMouseButton button, int x, int y);
    void MouseUp(TMouseButton button, int x, int y);
    void MouseMove(int x, int y);
    void Click();
    void DblClick();

    // ---- what the host presents ----
    // The client-sized back buffer as Paint last composed it.
    const Bitmap& Buffer() const { return FBuffer; }

    // The plain scene: the client image is the frame buffer at PictureRect over the control's
    // colour and nothing else (no background picture, no stretch, no transparency). A host
    // with a window of its own then draws each area it repaints straight from Screen() and the
    // colour, one copy per pixel on the way to the screen instead of two (frame buffer to back
    // buffer, back buffer to window).
    struct PlainParts {
        TRect Covered;                // client pixels showing the frame buffer
        TRect Source;                 // the same pixels in the frame buffer
        std::array<TRect, 4> Borders; // client pixels showing the colour (some may be empty)
    };
    bool PlainScene() const;
    // How the plain scene covers an area of the client (client coordinates, clipped to it).
    PlainParts PlainPartsOf(const TRect& area) const;
    Pixel PlainColor() const { return ColorToPixel(FColor); }
    // Draws the plain scene's part within an area into a client-sized target: a bitmap, or a
    // view of the image a window shows (a frame left waiting is composed straight into it).
    void DrawPlain(BitmapView target, const TRect& area) const;
    // Paint for a host that draws the plain scene itself: nothing is composed, and the back
    // buffer, no longer what the screen shows, is composed afresh when it is next needed (at the
    // next Start, or by HandlePaint). False when the scene is not plain: the host then calls
    // HandlePaint and presents Buffer().
    bool HandlePlainPaint();
    // The frame buffer (picture size) and its rectangle in client coordinates. A frame whose
    // pixels all come straight from the two pictures (a fade, a push) is not composed into the
    // frame buffer until someone needs it there: a window draws it from the pictures
    // (DrawPlain), and Screen composes it first.
    const Bitmap& Screen();
    // A frame waits to be composed: Screen() would compose it.
    bool FramePending() const { return FPending.Progress >= 0; }
    TRect PictureRect() const { return FPictureRect; }
    TRect ClientRect() const { return {0, 0, FWidth, FHeight}; }

    // ---- public members (plain fields) ----
    bool Transparent = false;    // paint with TransparentColor keyed out
    TColor TransparentColor = 0; // black
    // Preparation members (PrepareImage, FitMode, RandomPosition, BackdropMode,
    // BackdropPicture, CaptionText, CaptionFont, CaptionPosition, CaptionX, CaptionY,
    // PadToClient, ImageRect, PreviousPicture).
    PicturePreparation Preparation;
    bool AutoRotate = true;              // "AutoRotate": photos upright by their EXIF tag
    CaptionRenderer* Captions = nullptr; // the front end's text renderer
    // The decoders pictures are loaded with (the front end passes the desktop's); null: the
    // built-in JPEG and GIF decoders only.
    const PictureDecoderRegistry* Decoders = nullptr;
    // Set from another thread to abandon a load in progress (PictureLoadOptions::Cancel).
    const std::atomic<bool>* LoadCancel = nullptr;

    // The threads that compose a frame's rows in parallel bands: 0 (the default) one per
    // hardware thread, 1 the drawing thread alone. Takes effect at the next Start; the frames'
    // bytes do not depend on it.
    int FrameThreads() const { return FFrameThreads; }
    void SetFrameThreads(int value) { FFrameThreads = value < 0 ? 0 : value; }

    // The tests' seam: the frame engine to call (DrawFrame by default).
    void SetFrameEngine(FrameEngineProc engine) {
        FFrameEngine = std::move(engine);
        FBuiltInEngine = false; // every frame goes to it
    }

protected:
    // ---- properties, published by TTavelscreen ----
    const Bitmap& Picture() const { return FPicture; }
    // Assigning none empties the picture; otherwise it is copied. Runs PictureChanged.
    void SetPicture(const Bitmap* picture);
    void SetPicture(Bitmap&& picture);
    const Bitmap& BgPicture() const { return FBgPicture; }
    void SetBgPicture(const Bitmap* picture);
    TBackgroundMode BgMode() const { return FBgMode; }
    void SetBgMode(TBackgroundMode mode);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    bool Center() const { return FCenter; }
    void SetCenter(bool value);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool value);
    bool StretchFine() const { return FStretchFine; }
    void SetStretchFine(bool value);
    int Step() const { return FStep; }
    void SetStep(int value); // 0 stores 1, above 100 stores 100
    bool Manual() const { return FManual.load(std::memory_order_relaxed); }
    void SetManual(bool value);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign value) { FAlign = value; }
    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetWidth(int value) { SetBounds(FLeft, FTop, value, FHeight); }
    void SetHeight(int value) { SetBounds(FLeft, FTop, FWidth, value); }

    TShowStyle Style = 101;
    std::uint16_t Delay = 30; // minimum milliseconds per frame
    bool Reverse = false;
    bool Threaded = true;
    TThreadPriority ThreadPriority = tpNormal;
    bool Enabled = true;
    bool Visible = true;

    TNotifyEvent OnChange;
    TNotifyEvent OnProgress;
    TNotifyEvent OnComplete;
    TCustomDrawEvent OnCustomDraw;
    TCustomDrawEvent OnBeforeNewFrame;
    TCustomDrawEvent OnAfterNewFrame;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;

    // Composes the whole client image into FBuffer.
    virtual void Paint();

private:
    friend class AnimateWorker;

    void PictureChanged();
    void BgPictureChanged();
    void AdjustSize();
    void CalcPictureRect();
    void SizeChanged();

    void PrepareBuffers();
    void ComposeWholeBuffer(); // Paint without a clip, outside a host's paint
    static std::unique_ptr<Bitmap> TakeSpare(std::unique_ptr<Bitmap>& spare);
    bool DefersFrame(const FrameHandlers& handlers) const;
    void SettleScreen(); // composes a pending frame into FScreen
    // The pending frame's pixels of a rectangle of the frame buffer (source), drawn to target
    // with their top-left corner at (x, y).
    void ComposePending(BitmapView target, int x, int y, const TRect& source) const;
    void Animate();
    void AnimateUnthreaded();
    bool DoStep(); // one step; returns the end test
    bool Done() const;
    void DrawFrame();
    void TransitionDone();
    void ReleaseTransitionImages();
    // Called by the worker: the loop reads these between steps.
    bool WorkerShouldStop() const {
        return FManual.load(std::memory_order_relaxed) || FStopping.load(std::memory_order_relaxed);
    }
    // UI side of one worker step; sets the worker's step result.
    void WorkerStep(AnimateWorker& worker, bool& done, std::uint32_t& delay);
    // The worker's termination handler, on the UI thread after its loop has returned.
    void WorkerEnded(AnimateWorker& worker);
    // Waits for the current worker (carrying out its pending step) and runs its end.
    void FinishWorker();

    AnimationHost& FHost;
    FrameEngineProc FFrameEngine;
    bool FBuiltInEngine = true;

    Bitmap FPicture;
    Bitmap FBgPicture;
    TBackgroundMode FBgMode = bmTiled;
    bool FAutoSize = true;
    bool FCenter = false;
    bool FStretch = false;
    bool FStretchFine = false;
    std::uint16_t FStep = 4;
    std::atomic<bool> FManual{false};
    TColor FColor = 0;
    TAlign FAlign = alNone;
    int FLeft = 0;
    int FTop = 0;
    int FWidth = 100;
    int FHeight = 100;

    Bitmap FScreen;
    std::unique_ptr<Bitmap> FOldImage;
    std::unique_ptr<Bitmap> FNewImage;
    std::unique_ptr<Bitmap> FSpareOld; // the last transition's, for the next one's
    std::unique_ptr<Bitmap> FSpareNew;
    FrameMemory FFrameMemory; // what FScreen holds from the last frame, for the next one
    // The last frame was invalidated in the plain scene over all it changed, so the window shows
    // FScreen unscaled once it has painted: the next frame need invalidate only its change.
    bool FWindowHasFrame = false;
    // A frame not yet composed into FScreen: a fade, or a one-pass catalogue frame.
    struct PendingFrame {
        int Progress = -1; // none
        int Step = 0;
        TComposedEffectProc Composed = nullptr; // null for the fade
    };
    PendingFrame FPending;
    int FFrameThreads = 0;
    std::unique_ptr<BandPool> FBandPool; // made at a Start that wants more than one thread
    Bitmap FBuffer;
    StretchColumns FPaintColumns;      // every frame of a stretched picture has the same columns
    const TRect* FPaintClip = nullptr; // set while a clipped paint runs
    bool FBufferComplete = false;      // FBuffer was composed whole at its present size
    bool FBufferBypassed = false;      // the host has drawn the plain scene itself since
    TRect FPictureRect;
    std::uint8_t FProgress = 0;
    bool FBusy = false;
    std::shared_ptr<AnimateWorker> FThread;
    bool FPainting = false;
    std::atomic<bool> FStopping{false};
    bool FScreenLocked = false; // a catalogue frame holds FScreen's canvas
    bool FDestroying = false;

    // Each Start begins a new transition; a loop or worker of an earlier one never drives it.
    std::uint64_t FTransition = 0;
    // The frame engine finished the transition by itself (style 0 stores 100 directly).
    bool FEngineFinished = false;
    // Lets an unthreaded loop further up the stack notice that the control was destroyed
    // from within one of the events it handled.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// The control with its properties and events published.
class TTavelscreen : public TCustomTavelscreen {
public:
    using TCustomTavelscreen::TCustomTavelscreen;

    using TCustomTavelscreen::Align;
    using TCustomTavelscreen::AutoSize;
    using TCustomTavelscreen::BgMode;
    using TCustomTavelscreen::BgPicture;
    using TCustomTavelscreen::Center;
    using TCustomTavelscreen::Color;
    using TCustomTavelscreen::Delay;
    using TCustomTavelscreen::Enabled;
    using TCustomTavelscreen::Height;
    using TCustomTavelscreen::Left;
    using TCustomTavelscreen::Manual;
    using TCustomTavelscreen::Picture;
    using TCustomTavelscreen::Reverse;
    using TCustomTavelscreen::SetAlign;
    using TCustomTavelscreen::SetAutoSize;
    using TCustomTavelscreen::SetBgMode;
    using TCustomTavelscreen::SetBgPicture;
    using TCustomTavelscreen::SetCenter;
    using TCustomTavelscreen::SetColor;
    using TCustomTavelscreen::SetHeight;
    using TCustomTavelscreen::SetManual;
    using TCustomTavelscreen::SetPicture;
    using TCustomTavelscreen::SetStep;
    using TCustomTavelscreen::SetStretch;
    using TCustomTavelscreen::SetStretchFine;
    using TCustomTavelscreen::SetWidth;
    using TCustomTavelscreen::Step;
    using TCustomTavelscreen::Stretch;
    using TCustomTavelscreen::StretchFine;
    using TCustomTavelscreen::Style;
    using TCustomTavelscreen::Threaded;
    using TCustomTavelscreen::ThreadPriority;
    using TCustomTavelscreen::Top;
    using TCustomTavelscreen::Visible;
    using TCustomTavelscreen::Width;

    using TCustomTavelscreen::OnAfterNewFrame;
    using TCustomTavelscreen::OnBeforeNewFrame;
    using TCustomTavelscreen::OnChange;
    using TCustomTavelscreen::OnClick;
    using TCustomTavelscreen::OnComplete;
    using TCustomTavelscreen::OnCustomDraw;
    using TCustomTavelscreen::OnDblClick;
    using TCustomTavelscreen::OnMouseDown;
    using TCustomTavelscreen::OnMouseEnter;
    using TCustomTavelscreen::OnMouseLeave;
    using TCustomTavelscreen::OnMouseMove;
    using TCustomTavelscreen::OnMouseUp;
    using TCustomTavelscreen::OnProgress;
};

} // namespace imagesaver
