#include "runtime/qt/RunTavelscreen.h"

#include "platform/FileSystem.h"
#include "platform/Random.h"
#include "runtime/CaptionText.h"
#include "runtime/EffectChoice.h"
#include "runtime/EffectSpeed.h"
#include "runtime/PictureChoice.h"
#include "runtime/ScrambledPicture.h"
#include "settings/MediaLists.h"
#include "settings/SettingsStore.h"

#include <QEvent>
#include <QLoggingCategory>
#include <exception>

namespace imagesaver {

namespace {
// The running saver skips what it cannot use and shows no message; these debug lines say what
// was skipped (QT_LOGGING_RULES="imagesaver.runtime.debug=true").
Q_LOGGING_CATEGORY(lcRuntime, "imagesaver.runtime", QtWarningMsg)
} // namespace

TRunTavelscreen::TRunTavelscreen(QWidget* window, bool preview)
    : window_(window), widget_(new TTavelscreenWidget(window)), preview_(preview) {
    TTavelscreen& c = widget_->Control();
    c.SetColor(0);
    c.SetAlign(alClient);
    c.SetAutoSize(false);
    c.SetBgMode(bmNone);
    c.SetCenter(true);
    c.SetStretch(false);
    c.SetStretchFine(false);
    c.Captions = &captions_;
    if (preview_) c.Preparation.PadToClient = true;
    widget_->setGeometry(window->rect());
    widget_->setMouseTracking(true);
    window->installEventFilter(this);
    ApplySettings();
    c.OnComplete = [this](TCustomTavelscreen&) { TransitionComplete(); };
    timer_.setInterval(100);
    connect(&timer_, &QTimer::timeout, this, &TRunTavelscreen::TimerTick);
    timer_.start();
    widget_->show();
}

TRunTavelscreen::~TRunTavelscreen() {
    timer_.stop();
    if (window_) {
        window_->removeEventFilter(this);
        widget_->Control().OnComplete = nullptr;
    }
}

bool TRunTavelscreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Resize)
        widget_->setGeometry(window_->rect());
    return false;
}

void TRunTavelscreen::ApplySettings() {
    TTavelscreen& c = widget_->Control();
    PicturePreparation& p = c.Preparation;
    UseMediaPlayerForMp3 = Settings.MediaPlayerMp3;
    p.FitMode = Settings.ImageSize;
    c.SetColor(static_cast<TColor>(Settings.BackgroundColor));
    if (const auto speed = SpeedForSetting(Settings.EffectSpeed2)) {
        c.SetStep(speed->Step);
        c.Delay = speed->Delay;
    }
    p.CaptionPosition = Settings.Position;
    p.CaptionX = Settings.X;
    p.CaptionY = Settings.Y;
    p.CaptionFont.Name = Settings.FontName;
    p.CaptionFont.Size = Settings.FontSize;
    p.CaptionFont.Color = static_cast<std::uint32_t>(Settings.FontColor);
    p.CaptionFont.Bold = Settings.FontBold;
    p.CaptionFont.Italic = Settings.FontItalic;
    p.CaptionFont.Underline = Settings.FontUnderline;
    p.CaptionFont.StrikeOut = Settings.FontStrikeout;
    p.BackdropMode = 0;
    if (!preview_ && !Settings.Back_Mode_UseColor && !Settings.Back_Image_Filename.empty() &&
        FileExists(Settings.Back_Image_Filename)) {
        try {
            c.LoadPictureFile(p.BackdropPicture, Settings.Back_Image_Filename);
            p.BackdropMode = Settings.Back_Image_UseTiled ? 1 : 2;
        } catch (const std::exception& e) {
            p.BackdropMode = 0; // a backdrop that cannot be read leaves the colour
            qCDebug(lcRuntime) << "backdrop skipped:" << e.what();
        }
    }
    c.Transparent = Settings.TransparentMode;
    c.TransparentColor = static_cast<TColor>(Settings.TransparentModeColor);
}

bool TRunTavelscreen::SplashDue() {
    return firstTick_ && Settings.ShowSplash && ResolveMediaEntry(Settings.SplashImage);
}

void TRunTavelscreen::TimerTick() {
    timer_.stop();
    // The product in 32 bits, as the setting was always read; a negative or zero interval
    // would make a busy timer, so the show then stays on its picture.
    const long long interval = static_cast<long long>(Settings.ImageInterval) * 1000;
    timer_.setInterval(interval > 0 && interval <= 0x7fffffff ? static_cast<int>(interval) : 0);
    NextPicture();
    StartNext();
}

void TRunTavelscreen::NextPicture() {
    try {
        TTavelscreen& c = widget_->Control();
        if (SplashDue()) {
            c.LoadPicture(Settings.SplashImage);
        } else {
            const int n = static_cast<int>(Settings.PictureList.size());
            if (n >= 1) {
                pictureIndex_ = NextPictureIndex(pictureIndex_, n, Settings.ImageSequence);
                pictureFile_ = Settings.PictureList[static_cast<std::size_t>(pictureIndex_)];
            }
        }
        if (!pictureFile_.empty() && FileExists(pictureFile_)) {
            UpdateCaption();
            if (Settings.ImageEncrypt)
                LoadScrambled(pictureFile_);
            else
                c.LoadPicture(pictureFile_);
        }
    } catch (const std::exception& e) {
        // a picture that cannot be had leaves the previous one on show
        qCDebug(lcRuntime) << "picture skipped:" << e.what();
    }
}

void TRunTavelscreen::UpdateCaption() {
    PicturePreparation& p = widget_->Control().Preparation;
    p.CaptionText = CaptionFor(pictureFile_, Settings, SettingsFile, preview_);
    if (!p.CaptionText.empty()) widget_->update();
}

void TRunTavelscreen::LoadScrambled(const std::string& file) {
    TempPlainPicture plain(Settings.TempPictureBase, file);
    if (plain.Ready()) widget_->Control().LoadPicture(plain.Path());
}

void TRunTavelscreen::RepaintNow() {
    widget_->Control().Invalidate();
    widget_->repaint();
}

void TRunTavelscreen::StartNext() {
    if (Settings.PictureList.empty()) return;
    TTavelscreen& c = widget_->Control();
    try {
        if (c.Busy()) c.Stop();
        if (SplashDue()) {
            c.Clear();
            RepaintNow();
            c.Style = 0;
            c.Reverse = false;
        } else {
            const TEffectSet enabled =
                EnabledEffects(SettingsFile, pictureFile_, Settings.UseEffects);
            c.Preparation.RandomPosition = Settings.RandomPosition;
            c.Style = static_cast<TShowStyle>(ChooseEffect(enabled));
            if (Settings.ClearOldImage) {
                c.Clear();
                RepaintNow();
            }
        }
        c.Start();
    } catch (const std::exception& e) {
        // A transition that cannot start (its buffers cannot be had, a frame fails) leaves the
        // picture on show; the timer below still gives the next one its turn.
        qCDebug(lcRuntime) << "transition skipped:" << e.what();
    }
    firstTick_ = false;
    // A control with nothing to show runs no transition and never completes; re-arm the timer
    // so a picture that appears later (or the next in the list) still gets its turn.
    if (!c.Busy() && !timer_.isActive() && timer_.interval() > 0) timer_.start();
}

void TRunTavelscreen::TransitionComplete() {
    if (timer_.interval() > 0) timer_.start();
}

void TRunTavelscreen::Stop() {
    timer_.stop();
    widget_->Control().Stop();
}

} // namespace imagesaver
