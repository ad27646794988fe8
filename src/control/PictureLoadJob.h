#pragma once

// The half of loading a picture that may run away from the UI thread: reading and decoding the
// file and fitting it to the control. It draws nothing from the process-wide generator and
// touches no shared mutable state: everything it needs is copied into its request, and what it
// makes is handed back whole. The rest of the preparation (backdrop or random position, caption,
// margins) reads the control's members and draws from the generator, so the control does it on
// the UI thread when it takes the result (TCustomTavelscreen::AcceptLoadedPicture).

#include "pictures/PictureLoader.h"
#include "platform/Bitmap.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace imagesaver {

// One picture to load, with the control state the load depends on. Two equal requests give the
// same picture, so a result made ahead of time stands for a load made now.
struct PictureLoadRequest {
    std::string FileName;
    bool Scrambled = false; // every byte of the file stored complemented ("ImageEncrypt")
    bool PrepareImage = true;
    std::uint8_t FitMode = 0;
    int Width = 0; // the control's size,
    int Height = 0;
    std::uint32_t Color = 0; // Color (0x00BBGGRR)
    bool AutoRotate = true;  // and "AutoRotate"
    // The decoders to load with (null: the built-in JPEG and GIF ones). Read from the loading
    // thread, so it must be a registry that never changes once made (DesktopPictureDecoders).
    const PictureDecoderRegistry* Decoders = nullptr;
    friend bool operator==(const PictureLoadRequest&, const PictureLoadRequest&) = default;
};

struct LoadedPicture {
    enum TStage : std::uint8_t {
        Failed,    // nothing loaded: the control keeps its picture
        Loaded,    // decoded only (PrepareImage off, or fitting failed: no step follows)
        Fitted,    // decoded and fitted: the UI-thread steps follow
        Abandoned, // cancelled before it was done
    };
    TStage Stage = Failed;
    Bitmap Picture;
    PictureSize FullSize;
    std::string Error; // why it failed
};

// Loads and fits request's file. cancel is looked at between the stages and by the decoders as
// they go; once it is set the result is Abandoned. Never throws.
LoadedPicture LoadAndFitPicture(const PictureLoadRequest& request, const std::atomic<bool>& cancel);

} // namespace imagesaver
