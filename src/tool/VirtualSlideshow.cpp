#include "tool/VirtualSlideshow.h"

#include "pictures/ScrambledPicture.h"
#include "pictures/qt/QtPictureDecoder.h"
#include "platform/FileSystem.h"
#include "runtime/CaptionText.h"
#include "runtime/EffectChoice.h"
#include "runtime/EffectSpeed.h"
#include "runtime/PictureChoice.h"
#include "settings/MediaLists.h"
#include "settings/SettingsStore.h"

#include <cstdint>
#include <exception>
#include <vector>

namespace imagesaver::tool {

VirtualSlideshow::VirtualSlideshow(int width, int height, std::optional<int> step) {
    TTavelscreen& c = control_;
    c.SetColor(0);
    c.SetAlign(alClient);
    c.SetAutoSize(false);
    c.SetBgMode(bmNone);
    c.SetCenter(true);
    c.SetStretch(false);
    c.SetStretchFine(false);
    c.Captions = &captions_;
    c.Decoders = &DesktopPictureDecoders();
    // The frames follow one another on the virtual clock; the worker thread would only pace them.
    c.Threaded = false;
    c.SetBounds(0, 0, width, height);
    host_.OnPaint = [this] { control_.HandlePaint(); };
    ApplySettings();
    if (step) c.SetStep(*step);
    c.OnComplete = [this](TCustomTavelscreen&) { armed_ = interval_ > 0; };
}

void VirtualSlideshow::ApplySettings() {
    TTavelscreen& c = control_;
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
    if (!Settings.Back_Mode_UseColor && !Settings.Back_Image_Filename.empty() &&
        FileExists(Settings.Back_Image_Filename)) {
        try {
            c.LoadPictureFile(p.BackdropPicture, Settings.Back_Image_Filename);
            p.BackdropMode = Settings.Back_Image_UseTiled ? 1 : 2;
        } catch (const std::exception&) {
            p.BackdropMode = 0;
        }
    }
    c.Transparent = Settings.TransparentMode;
    c.TransparentColor = static_cast<TColor>(Settings.TransparentModeColor);
}

bool VirtualSlideshow::SplashDue() {
    return firstTick_ && Settings.ShowSplash && ResolveMediaEntry(Settings.SplashImage);
}

bool VirtualSlideshow::Tick() {
    // The interval as the saver's timer takes it: the 32-bit product, nothing for zero or less.
    const long long interval = static_cast<long long>(Settings.ImageInterval) * 1000;
    interval_ = interval > 0 && interval <= 0x7fffffff ? static_cast<std::uint32_t>(interval) : 0;
    armed_ = false;
    // The host's log of invalidated areas would grow with every frame of a long show.
    host_.ClearLog();
    NextPicture();
    StartNext();
    host_.ProcessMessages(); // areas the last frame invalidated but did not paint
    if (armed_) host_.Advance(interval_);
    return armed_;
}

const Bitmap& VirtualSlideshow::Frame() {
    if (control_.Buffer().Empty()) RepaintNow();
    return control_.Buffer();
}

void VirtualSlideshow::NextPicture() {
    try {
        if (SplashDue()) {
            control_.LoadPicture(Settings.SplashImage);
        } else {
            const int n = static_cast<int>(Settings.PictureList.size());
            if (n >= 1) {
                pictureIndex_ = NextPictureIndex(pictureIndex_, n, Settings.ImageSequence);
                pictureFile_ = Settings.PictureList[static_cast<std::size_t>(pictureIndex_)];
            }
        }
        if (!pictureFile_.empty() && FileExists(pictureFile_)) {
            UpdateCaption();
            if (Settings.ImageEncrypt) {
                // Unscrambled in memory, as the saver does: no plain copy is written.
                std::vector<std::uint8_t> plain;
                if (ReadScrambledPicture(pictureFile_, plain))
                    control_.LoadPictureData(plain, pictureFile_);
            } else {
                control_.LoadPicture(pictureFile_);
            }
        }
    } catch (const std::exception&) {
        // a picture that cannot be had leaves the previous one on show
    }
}

void VirtualSlideshow::UpdateCaption() {
    PicturePreparation& p = control_.Preparation;
    p.CaptionText = CaptionFor(pictureFile_, Settings, SettingsFile, false);
    if (!p.CaptionText.empty()) control_.Invalidate();
}

void VirtualSlideshow::RepaintNow() {
    control_.Invalidate();
    host_.UpdateNow();
}

void VirtualSlideshow::StartNext() {
    if (Settings.PictureList.empty()) return;
    TTavelscreen& c = control_;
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
        c.Start(); // unthreaded: returns when the transition has ended
    } catch (const std::exception&) {
    }
    firstTick_ = false;
    // Nothing to show runs no transition and never completes; the saver re-arms its timer.
    if (!c.Busy() && !armed_ && interval_ > 0) armed_ = true;
}

} // namespace imagesaver::tool
