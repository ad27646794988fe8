#pragma once

// The slideshow driver: one transition control filling a window, and the timer that paces the
// cycle (next picture, caption, load, random effect, start; re-armed when the transition ends).

#include "pictures/qt/QtPictureCaption.h"
#include "control/qt/TavelscreenWidget.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <string>

namespace imagesaver {

class TRunTavelscreen : public QObject {
public:
    // The control becomes a child of window and follows its size. preview: no captions, no
    // backdrop picture, pictures padded to the client area. The first cycle runs 100 ms later.
    TRunTavelscreen(QWidget* window, bool preview);
    ~TRunTavelscreen() override;

    TTavelscreenWidget* ControlWidget() const { return widget_; }
    TTavelscreen& TransitionControl() { return widget_->Control(); }
    QTimer& Timer() { return timer_; }
    const std::string& PictureFile() const { return pictureFile_; }
    int PictureIndex() const { return pictureIndex_; }
    bool FirstTick() const { return firstTick_; }

    void ApplySettings();
    void TimerTick();
    // Stops the transition and the timer, for a closing window.
    void Stop();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool SplashDue();
    void NextPicture();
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
};

} // namespace imagesaver
