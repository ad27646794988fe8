#include "runtime/qt/RunTavelscreen.h"

#include "control/qt/PictureLoadThreads.h"
#include "pictures/ScrambledPicture.h"
#include "pictures/qt/QtPictureDecoder.h"
#include "platform/FileSystem.h"
#include "platform/Random.h"
#include "runtime/CaptionText.h"
#include "runtime/EffectChoice.h"
#include "runtime/EffectSpeed.h"
#include "runtime/PictureChoice.h"
#include "settings/MediaLists.h"
#include "settings/SettingsStore.h"

#include <QEvent>
#include <QImage>
#include <QLoggingCategory>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <optional>
#include <vector>

namespace imagesaver {

namespace {
// The running saver skips what it cannot use and shows no message; these debug lines say what
// was skipped (QT_LOGGING_RULES="imagesaver.runtime.debug=true").
Q_LOGGING_CATEGORY(lcRuntime, "imagesaver.runtime", QtWarningMsg)

// Puts the generator back as it was when the scope began: a look ahead leaves no trace.
class KeepRandSeed {
public:
    KeepRandSeed() : seed_(RandSeed()) {}
    ~KeepRandSeed() {
        if (!kept_) SetRandSeed(seed_);
    }
    KeepRandSeed(const KeepRandSeed&) = delete;
    KeepRandSeed& operator=(const KeepRandSeed&) = delete;
    // The draws made since stand.
    void Keep() { kept_ = true; }

private:
    std::uint32_t seed_;
    bool kept_ = false;
};

} // namespace

TRunTavelscreen::TRunTavelscreen(QWidget* window, bool preview, TPictureLoading loading,
                                 std::unique_ptr<PictureLoadExecutor> executor)
    : window_(window), widget_(new TTavelscreenWidget(window)), preview_(preview) {
    if (loading == TPictureLoading::Asynchronous) {
        executor_ = executor ? std::move(executor) : std::make_unique<PictureLoadThreads>();
        prefetch_ = std::make_unique<PicturePrefetch>(*executor_);
        prefetch_->OnReady = [this] { TryCycle(); };
    }
    TTavelscreen& c = widget_->Control();
    c.SetColor(0);
    c.SetAlign(alClient);
    c.SetAutoSize(false);
    c.SetBgMode(bmNone);
    c.SetCenter(true);
    c.SetStretch(false);
    c.SetStretchFine(false);
    c.Captions = &captions_;
    c.Decoders = Decoders ? Decoders : &DesktopPictureDecoders();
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
    PrefetchNext();
    WarmUpCaptionFont();
}

void TRunTavelscreen::WarmUpCaptionFont() {
    // The first caption drawn makes Qt find and load the font, which takes longer than the
    // first picture's load; on a thread of its own it is done before the first cycle needs it.
    const PicturePreparation& p = widget_->Control().Preparation;
    // (Qt draws text into a QImage on any thread; its font database has a lock of its own.)
    if (!executor_ || preview_ || Settings.ForceHide || p.CaptionPosition == 0) return;
    executor_->Execute([font = p.CaptionFont] {
        QImage image(64, 32, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.setFont(CaptionQFont(font));
        painter.drawText(0, 24, QStringLiteral("Ag"));
    });
}

TRunTavelscreen::~TRunTavelscreen() {
    timer_.stop();
    prefetch_.reset(); // abandons a load in flight; its thread is not waited for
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
    // The control works in device pixels; the caption's offset and size are the author's
    // logical pixels and points.
    const double scale = widget_->devicePixelRatioF();
    captions_.Scale = scale;
    p.CaptionX = static_cast<std::int32_t>(std::lround(Settings.X * scale));
    p.CaptionY = static_cast<std::int32_t>(std::lround(Settings.Y * scale));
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
            // Kept at the size it is shown, not at the size of the file.
            // The window may not have its final size yet: the desktop's is the most it can get.
            const QSize desktop = window_->screen() ? window_->screen()->virtualSize() : QSize();
            FitBackdrop(p.BackdropPicture, p.BackdropMode,
                        std::max({c.Width(), window_->width(), desktop.width()}),
                        std::max({c.Height(), window_->height(), desktop.height()}));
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
    if (!prefetch_) {
        NextPicture();
        StartNext();
        ++cycles_;
        return;
    }
    waiting_ = true;
    TryCycle();
}

TRunTavelscreen::Turn TRunTavelscreen::NextTurn() {
    Turn turn{pictureIndex_, pictureFile_, {}, false, false};
    if (SplashDue()) {
        // The splash is due only before any cycle has taken a list picture, so no picture
        // file is loaded after it.
        turn.Load = Settings.SplashImage;
        return turn;
    }
    const int n = static_cast<int>(Settings.PictureList.size());
    if (n >= 1) {
        turn.Index = NextPictureIndex(pictureIndex_, n, Settings.ImageSequence);
        turn.File = Settings.PictureList[static_cast<std::size_t>(turn.Index)];
    }
    if (!turn.File.empty() && FileExists(turn.File)) {
        turn.Caption = true;
        turn.Load = turn.File;
        turn.Scrambled = Settings.ImageEncrypt;
    }
    return turn;
}

void TRunTavelscreen::ApplyTurn(const Turn& turn, LoadedPicture* loaded) {
    TTavelscreen& c = widget_->Control();
    pictureIndex_ = turn.Index;
    pictureFile_ = turn.File;
    if (turn.Load.empty()) return;
    if (turn.Caption) UpdateCaption();
    if (loaded)
        c.AcceptLoadedPicture(std::move(*loaded));
    else if (turn.Scrambled)
        LoadScrambled(turn.Load);
    else
        c.LoadPicture(turn.Load);
}

void TRunTavelscreen::NextPicture() {
    try {
        ApplyTurn(NextTurn(), nullptr);
    } catch (const std::exception& e) {
        // a picture that cannot be had leaves the previous one on show
        qCDebug(lcRuntime) << "picture skipped:" << e.what();
    }
}

void TRunTavelscreen::TryCycle() {
    // A load delivered from within the cycle's own request (a synchronous executor) is taken by
    // the cycle that asked for it.
    if (!waiting_ || trying_ || !window_) return;
    trying_ = true;
    KeepRandSeed seed;
    try {
        const Turn turn = NextTurn();
        std::optional<LoadedPicture> loaded;
        if (!turn.Load.empty()) {
            const PictureLoadRequest request =
                widget_->Control().LoadRequest(turn.Load, turn.Scrambled);
            prefetch_->Request(request);
            if (!prefetch_->Ready(request)) {
                // The cycle, draws and all, runs when the picture arrives.
                trying_ = false;
                return;
            }
            loaded = prefetch_->Take();
        }
        seed.Keep();
        waiting_ = false;
        ApplyTurn(turn, loaded ? &*loaded : nullptr);
    } catch (const std::exception&) {
        // as in NextPicture: the previous picture stays on show, the draws made stand
        seed.Keep();
    }
    waiting_ = false;
    trying_ = false;
    StartNext();
    ++cycles_;
}

void TRunTavelscreen::PrefetchNext() {
    if (!prefetch_) return;
    try {
        const KeepRandSeed seed;
        const Turn turn = NextTurn();
        if (!turn.Load.empty())
            prefetch_->Request(widget_->Control().LoadRequest(turn.Load, turn.Scrambled));
    } catch (const std::exception&) {
        // the cycle itself will meet the failure, and skip the picture
    }
}

void TRunTavelscreen::ArmTimer() {
    if (timer_.interval() <= 0) return;
    timer_.start();
    PrefetchNext();
}

void TRunTavelscreen::UpdateCaption() {
    PicturePreparation& p = widget_->Control().Preparation;
    p.CaptionText = CaptionFor(pictureFile_, Settings, SettingsFile, preview_);
    if (!p.CaptionText.empty()) widget_->update();
}

void TRunTavelscreen::LoadScrambled(const std::string& file) {
    // Unscrambled in memory: no plain copy is written anywhere.
    std::vector<std::uint8_t> plain;
    if (ReadScrambledPicture(file, plain)) widget_->Control().LoadPictureData(plain, file);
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
    if (!c.Busy() && !timer_.isActive()) ArmTimer();
}

void TRunTavelscreen::TransitionComplete() {
    ArmTimer();
}

void TRunTavelscreen::Stop() {
    timer_.stop();
    waiting_ = false;
    if (prefetch_) prefetch_->Abandon();
    widget_->Control().Stop();
}

} // namespace imagesaver
