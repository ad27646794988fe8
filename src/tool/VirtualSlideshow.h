#pragma once

// The slideshow on a virtual clock: the saver's driver cycle (next picture by "ImageSequence",
// its caption, the load, scrambled pictures, the random effect among the enabled ones, the
// speed, the splash) over the real transition control, with time that moves only as the
// control's pacing and the driver's interval ask. No window and no event loop: the control runs
// unthreaded and paints into its back buffer. It follows the rules the saver's driver
// (runtime/qt/RunTavelscreen) follows, call for call.
//
// Needs a QGuiApplication for caption fonts. Reads the process-wide Settings and SettingsFile.

#include "control/Tavelscreen.h"
#include "control/VirtualAnimationHost.h"
#include "pictures/qt/QtPictureCaption.h"

#include <cstdint>
#include <optional>
#include <string>

namespace imagesaver::tool {

class VirtualSlideshow {
public:
    // A show filling width × height, as the full-screen window's driver (not the preview's).
    // step, when given, replaces the pace "EffectSpeed2" sets (percent per frame).
    VirtualSlideshow(int width, int height, std::optional<int> step);

    // One firing of the driver's timer and everything up to the next one: the next picture is
    // loaded, its transition runs to its end, and the interval passes. False when the timer
    // would not fire again (an empty picture list, or "ImageInterval" 0 or less): the saver's
    // show then stays as it is until it ends.
    bool Tick();

    // The client image as last painted; painted now when nothing was painted yet (a show that
    // could load no picture shows its background).
    const Bitmap& Frame();
    int Style() const { return control_.Style; }
    const std::string& PictureFile() const { return pictureFile_; }
    std::uint32_t Now() { return host_.TickCount(); }
    // Frames painted during the last Tick.
    int Paints() const { return host_.Paints; }

private:
    void ApplySettings();
    bool SplashDue();
    void NextPicture();
    void UpdateCaption();
    void StartNext();
    void RepaintNow();

    VirtualAnimationHost host_;
    TTavelscreen control_{host_};
    QtCaptionRenderer captions_;
    std::string pictureFile_;
    int pictureIndex_ = -1;
    bool firstTick_ = true;
    bool armed_ = false;
    std::uint32_t interval_ = 0;
};

} // namespace imagesaver::tool
