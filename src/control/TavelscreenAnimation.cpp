// The control's animation: starting a transition, the progress setter, stepping and pacing
// (a loop on the UI thread or an AnimateWorker), the end of a transition, Stop and Manual.

#include "control/AnimateWorker.h"
#include "control/Tavelscreen.h"
#include "effects/Effect.h"
#include "frames/Fade.h"
#include "frames/PictureGeometry.h"
#include "frames/StyleKind.h"
#include "platform/Blit.h"

#include <algorithm>
#include <utility>

namespace imagesaver {

void TCustomTavelscreen::Start() {
    if (FBusy || FPicture.Empty()) return;
    FBusy = true;
    ++FTransition;
    FEngineFinished = false;
    const auto alive = FAlive;
    try {
        PrepareBuffers();
        if (!Manual()) Animate();
    } catch (...) {
        if (*alive) {
            ReleaseTransitionImages();
            FBusy = false;
        }
        throw;
    }
}

void TCustomTavelscreen::PrepareBuffers() {
    // A host that drew the plain scene itself left the back buffer behind the screen: it is
    // composed from the image on show before the new picture changes the frame buffer.
    if (FBufferBypassed) ComposeWholeBuffer();
    const Pixel color = ColorToPixel(FColor);
    FScreen.Resize(FPicture.Width(), FPicture.Height(), color);
    FFrameMemory.Forget(); // a new transition: new pictures, perhaps at old addresses
    const int threads = FFrameThreads > 0 ? FFrameThreads : BandPool::HardwareThreads();
    if (threads <= 1)
        FBandPool.reset();
    else if (!FBandPool || FBandPool->Threads() != threads)
        FBandPool = std::make_unique<BandPool>(threads);
    CalcPictureRect();

    // The outgoing image is what the user saw where the new picture will be. A back buffer that
    // was never painted whole at this size (a hidden control, a renderer without a window) is
    // composed first, so that the snapshot is the image the control would show.
    if (FBuffer.Width() != FWidth || FBuffer.Height() != FHeight || !FBufferComplete)
        ComposeWholeBuffer();
    const TRect client = ClientRect();
    const TRect source = !FStretch      ? FPictureRect
                         : FStretchFine ? FitRect(FPictureRect, client)
                                        : client;
    // Parts of the picture that lie outside the client area were never seen: they start as
    // the control's colour.
    FOldImage = TakeSpare(FSpareOld);
    FOldImage->Reset(FScreen.Width(), FScreen.Height(), color);
    StretchRect(*FOldImage, FOldImage->Bounds(), FBuffer, source);

    FNewImage = TakeSpare(FSpareNew);
    *FNewImage = FPicture;

    SetProgress(Reverse ? 100 : 0);
}

std::unique_ptr<Bitmap> TCustomTavelscreen::TakeSpare(std::unique_ptr<Bitmap>& spare) {
    return spare ? std::move(spare) : std::make_unique<Bitmap>();
}

void TCustomTavelscreen::ComposeWholeBuffer() {
    FPainting = true;
    struct Reset {
        bool& Flag;
        ~Reset() { Flag = false; }
    } reset{FPainting};
    Paint();
}

void TCustomTavelscreen::ReleaseTransitionImages() {
    SettleScreen(); // a frame left waiting needs both pictures
    // Kept for the next transition: a picture's worth of memory the system would otherwise
    // hand out afresh, zeroing it page by page, for every transition.
    FSpareOld = std::move(FOldImage);
    FSpareNew = std::move(FNewImage);
}

void TCustomTavelscreen::SetProgress(int v) {
    v = std::clamp(v, 0, 100);
    if (!FBusy || v == FProgress) return;
    if (v < FProgress && !FPainting) InvalidatePictureRect(FScreen.Bounds());
    FProgress = static_cast<std::uint8_t>(v);
    DrawFrame();
    if (FProgress != v) FEngineFinished = true;
    if (!FDestroying && OnProgress) OnProgress(*this);
}

void TCustomTavelscreen::DrawFrame() {
    FrameState state;
    state.OldImage = FOldImage.get();
    state.NewImage = FNewImage.get();
    state.Screen = &FScreen;
    state.Style = Style;
    state.EffectProc = CatalogueProc(Style);
    state.ComposedEffectProc = CatalogueComposedProc(Style);
    state.Step = FStep;
    state.Progress = FProgress;
    state.Painting = FPainting;
    state.Memory = &FFrameMemory;
    state.Pool = FBandPool.get();

    // No event fires while the control is being destroyed.
    FrameHandlers handlers;
    if (OnCustomDraw) {
        handlers.OnCustomDraw = [this](Bitmap& picture, Bitmap& screen) {
            if (!FDestroying) OnCustomDraw(*this, picture, screen);
        };
    }
    if (OnBeforeNewFrame) {
        handlers.OnBeforeNewFrame = [this](Bitmap& picture, Bitmap& screen) {
            if (!FDestroying) OnBeforeNewFrame(*this, picture, screen);
        };
    }

    // The frame buffer stays in place (Clear does nothing) while a frame that holds it runs,
    // its after-frame event included; released on every way out.
    struct ScreenLock {
        bool& Flag;
        ~ScreenLock() { Flag = false; }
    } lock{FScreenLocked};
    FScreenLocked = StyleHoldsScreen(Style);

    // A frame between the ends whose pixels all come straight from the pictures (a fade, a
    // one-pass catalogue frame), which nothing but the paint sees, waits for it: the window
    // composes it straight into its own image, and the frame buffer is written only when
    // someone reads it. Every other frame starts from the frame buffer composed. The paint
    // comes when it would have for the frame composed: at once for the fade, at the host's
    // next paint for a catalogue frame.
    if (DefersFrame(handlers)) {
        FFrameMemory.Forget();
        const bool fade = StyleKindOf(Style) == StyleKind::Fade;
        FPending = {FProgress, FStep, fade ? nullptr : state.ComposedEffectProc};
        InvalidatePictureRect(FNewImage->Bounds());
        if (fade && !FDestroying && !FPainting) FHost.UpdateNow();
        return;
    }
    SettleScreen();

    Bitmap* const incoming = state.NewImage; // as the engine saw it, whatever its handlers did
    const FrameOutcome outcome = FFrameEngine(state, handlers);
    if (outcome.Finished) FProgress = 100;
    // The invalidations the style makes, or, when the window already shows the frame this one
    // was drawn from, only what changed: a reveal at 4K then repaints a few strips rather than
    // the whole picture, with the same pixels on the screen.
    const bool plain = PlainScene();
    if (plain && FWindowHasFrame && outcome.Invalidated.Changed && !OnAfterNewFrame) {
        for (const TRect& r : *outcome.Invalidated.Changed) InvalidatePictureRect(r);
    } else {
        for (const TRect& r : outcome.Invalidated.View()) InvalidatePictureRect(r);
    }
    FWindowHasFrame = plain && outcome.Composed;
    if (outcome.Composed && !FDestroying && OnAfterNewFrame) {
        // The handler may draw on the frame or the picture: the next frame starts afresh.
        FFrameMemory.Forget();
        OnAfterNewFrame(*this, *incoming, FScreen);
    }
    if (outcome.RepaintNow && !FDestroying && !FPainting) FHost.UpdateNow();
}

bool TCustomTavelscreen::DefersFrame(const FrameHandlers& handlers) const {
    const StyleKind kind = StyleKindOf(Style);
    const bool direct =
        kind == StyleKind::Fade || (kind == StyleKind::Catalogue && CatalogueComposedProc(Style));
    return FBuiltInEngine && direct && FProgress > 0 && FProgress < 100 &&
           !handlers.OnBeforeNewFrame && !OnAfterNewFrame && !FPainting && FOldImage && FNewImage;
}

void TCustomTavelscreen::SettleScreen() {
    if (!FramePending()) return;
    const PendingFrame frame = std::exchange(FPending, PendingFrame{});
    if (frame.Composed)
        frame.Composed(FScreen, *FOldImage, *FNewImage, FNewImage->Bounds(), frame.Step,
                       frame.Progress);
    else
        BlendImages(FScreen, *FOldImage, *FNewImage, frame.Progress, FBandPool.get());
}

bool TCustomTavelscreen::Done() const {
    return FEngineFinished || (Reverse ? FProgress == 0 : FProgress == 100);
}

bool TCustomTavelscreen::DoStep() {
    const int next = Reverse ? (FProgress < FStep ? 0 : FProgress - FStep) : FProgress + FStep;
    SetProgress(next);
    return Done();
}

void TCustomTavelscreen::Animate() {
    if (!Threaded) {
        AnimateUnthreaded();
        return;
    }
    // A worker that was told to end (Manual switched on) may not have ended yet; it must not
    // end the transition this new worker carries on, nor draw for it.
    if (FThread) {
        auto old = std::move(FThread);
        old->Retire();
        old->Terminate();
        old->WaitServing();
    }
    auto worker = std::make_shared<AnimateWorker>(*this, FHost);
    FThread = worker;
    try {
        worker->Start(ThreadPriority);
    } catch (...) {
        FThread.reset();
        throw;
    }
}

void TCustomTavelscreen::AnimateUnthreaded() {
    const auto alive = FAlive;
    const std::uint64_t transition = FTransition;
    const auto mine = [&] {
        return *alive && FBusy && FTransition == transition && !Manual() &&
               !FStopping.load(std::memory_order_relaxed);
    };
    bool done = false;
    do {
        const std::uint32_t t0 = FHost.TickCount();
        done = DoStep();
        if (!*alive) return;
        if (!done) {
            // Handle events at least once per frame, so that areas the frame invalidated
            // without repainting are shown even when the frame took longer than Delay.
            do {
                FHost.ProcessMessages();
                if (!*alive) return;
            } while (static_cast<std::uint32_t>(FHost.TickCount() - t0) <= Delay && mine());
        }
    } while (!done && mine());
    if (done && *alive && FBusy && FTransition == transition) TransitionDone();
}

void TCustomTavelscreen::TransitionDone() {
    if (!FStopping.load(std::memory_order_relaxed) && Manual()) return;
    FBusy = false;
    ReleaseTransitionImages();
    if (!FDestroying && !FStopping.load(std::memory_order_relaxed) && OnComplete) OnComplete(*this);
}

void TCustomTavelscreen::WorkerStep(AnimateWorker& worker, bool& done, std::uint32_t& delay) {
    delay = Delay;
    done = true;
    if (FThread.get() != &worker || !FBusy) return; // a worker that no longer drives anything
    done = false;
    done = DoStep();
}

void TCustomTavelscreen::WorkerEnded(AnimateWorker& worker) {
    if (FThread.get() != &worker) return; // retired: the transition goes on without it
    FThread.reset();
    TransitionDone();
}

void TCustomTavelscreen::FinishWorker() {
    const auto worker = FThread; // keeps it alive while its end runs
    worker->WaitServing();
}

void TCustomTavelscreen::Stop() {
    if (!FBusy || FStopping.load(std::memory_order_relaxed)) return;
    FStopping.store(true, std::memory_order_relaxed);
    struct Reset {
        std::atomic<bool>& Flag;
        ~Reset() { Flag.store(false, std::memory_order_relaxed); }
    } reset{FStopping};
    if (FThread) {
        FThread->Terminate();
        FinishWorker();
    } else {
        TransitionDone();
    }
}

void TCustomTavelscreen::SetManual(bool value) {
    if (value == Manual()) return;
    FManual.store(value, std::memory_order_relaxed);
    if (!FBusy) {
        FProgress = Reverse ? 100 : 0;
        return;
    }
    if (!value) Animate();
}

} // namespace imagesaver
