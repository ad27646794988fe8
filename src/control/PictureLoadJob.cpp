#include "control/PictureLoadJob.h"

#include "pictures/PicturePreparation.h"
#include "pictures/ScrambledPicture.h"

#include <vector>

namespace imagesaver {

LoadedPicture LoadAndFitPicture(const PictureLoadRequest& request,
                                const std::atomic<bool>& cancel) {
    LoadedPicture result;
    const auto cancelled = [&] {
        if (!cancel.load(std::memory_order_relaxed)) return false;
        result = LoadedPicture{};
        result.Stage = LoadedPicture::Abandoned;
        return true;
    };
    if (cancelled()) return result;
    // The loader looks at cancel too, so a long decode is abandoned part way.
    const PictureControl control{request.Width, request.Height,   request.Color, request.AutoRotate,
                                 nullptr,       request.Decoders, &cancel};
    PicturePreparation fit; // only the members the load options read
    fit.PrepareImage = request.PrepareImage;
    fit.FitMode = request.FitMode;
    const PictureLoadOptions options = LoadOptionsFor(fit, control);
    try {
        if (request.Scrambled) {
            // Unscrambled in memory: no plain copy is written, so loads on different threads
            // never share one.
            std::vector<std::uint8_t> bytes;
            if (!ReadScrambledPicture(request.FileName, bytes))
                throw PictureError(request.FileName + ": cannot be read");
            if (cancelled()) return result;
            result.FullSize = LoadPictureData(
                result.Picture, bytes, UpperExtension(request.FileName), request.FileName, options);
        } else {
            result.FullSize = LoadPictureFile(result.Picture, request.FileName, options);
        }
    } catch (const PictureLoadCancelled&) {
        result = LoadedPicture{};
        result.Stage = LoadedPicture::Abandoned;
        return result;
    } catch (const std::exception& e) {
        result.Error = e.what();
        result.Picture = Bitmap();
        return result;
    } catch (...) {
        result.Error = request.FileName + ": cannot be loaded";
        result.Picture = Bitmap();
        return result;
    }
    result.Stage = LoadedPicture::Loaded;
    if (!request.PrepareImage || cancelled()) return result;
    try {
        // A fit that fails leaves the picture as decoded, and no later step runs.
        FitPicture(result.Picture, result.FullSize, request.FitMode, control);
        result.Stage = LoadedPicture::Fitted;
    } catch (...) {
    }
    cancelled(); // a result nobody waits for any more is not handed over
    return result;
}

} // namespace imagesaver
