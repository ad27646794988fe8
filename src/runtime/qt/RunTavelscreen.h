#pragma once

// The slideshow driver: one transition control filling a window, and the timer that paces the
// cycle (next picture, caption, load, random effect, start; re-armed when the transition ends).
//
// Pictures are loaded ahead of their turn: once a transition has completed, the driver works out
// which picture the next cycle will take (without drawing from the generator) and has it read,
// decoded and fitted on a thread of its own. When the timer fires, the cycle runs exactly as it
// would with a synchronous load, in one go on the UI thread: the same draws in the same order,
// then the remaining preparation steps, the effect and the start. If the picture is not there yet
// the cycle waits for it (the UI thread does not), and runs as soon as it arrives.

#include "control/PicturePrefetch.h"
#include "control/qt/TavelscreenWidget.h"
#include "pictures/qt/QtPictureCaption.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <string>

namespace imagesaver {

// Synchronous: each cycle loads its picture on the UI thread when the timer fires (the rule the
// asynchronous loading is measured against).
enum class TPictureLoading { Synchronous, Asynchronous };

class TRunTavelscreen : public QObject {
public:
    // The control becomes a child of window and follows its size. preview: no captions, no
    // backdrop picture, pictures padded to the client area. The first cycle runs 100 ms later.
    // executor: where asynchronous loads run (a thread per load when none is given).
    TRunTavelscreen(QWidget* window, bool preview,
                    TPictureLoading loading = TPictureLoading::Asynchronous,
                    std::unique_ptr<PictureLoadExecutor> executor = nullptr);
    ~TRunTavelscreen() override;

    // The decoders the drivers made from now on load with; null: DesktopPictureDecoders(). The
    // tests' seam for decoders of their own. Loads read the registry from their threads, so it
    // must be complete before it is set here and never change afterwards.
    static inline const PictureDecoderRegistry* Decoders = nullptr;

    TTavelscreenWidget* ControlWidget() const { return widget_; }
    TTavelscreen& TransitionControl() { return widget_->Control(); }
    QTimer& Timer() { return timer_; }
    const std::string& PictureFile() const { return pictureFile_; }
    int PictureIndex() const { return pictureIndex_; }
    bool FirstTick() const { return firstTick_; }
    // Cycles run so far (each picked a picture and started its transition).
    int Cycles() const { return cycles_; }
    // The timer has fired and the cycle waits for its picture.
    bool WaitingForPicture() const { return waiting_; }
    // The loads ahead of time (null with synchronous loading).
    PicturePrefetch* Prefetch() { return prefetch_.get(); }

    void ApplySettings();
    void TimerTick();
    // Stops the transition and the timer, for a closing window.
    void Stop();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a cycle's NextPicture does: the picture it takes, and the file it loads (none: the
    // control keeps its picture).
    struct Turn {
        int Index = -1;
        std::string File;
        std::string Load;
        bool Scrambled = false;
        bool Caption = false;
    };

    bool SplashDue();
    // NextPicture's choice, with its draws from the generator and no other change.
    Turn NextTurn();
    void ApplyTurn(const Turn& turn, LoadedPicture* loaded);
    void NextPicture();
    // The asynchronous cycle: runs it when its picture is there, else waits for the picture.
    void TryCycle();
    // Starts loading the picture the next cycle will take.
    void PrefetchNext();
    void ArmTimer();
    // Has the caption font loaded on a load thread while the first picture loads.
    void WarmUpCaptionFont();
    void UpdateCaption();
    void LoadScrambled(const std::string& file);
    void StartNext();
    void TransitionComplete();
    void RepaintNow();

    QPointer<QWidget> window_;
    TTavelscreenWidget* widget_;
    QtCaptionRenderer captions_;
    QTimer timer_;
    std::string pictureFile_;
    int pictureIndex_ = -1;
    bool preview_;
    bool firstTick_ = true;
    bool waiting_ = false;
    bool trying_ = false;
    int cycles_ = 0;
    // The executor outlives the prefetch, which abandons its load before it goes.
    std::unique_ptr<PictureLoadExecutor> executor_;
    std::unique_ptr<PicturePrefetch> prefetch_;
};

} // namespace imagesaver
