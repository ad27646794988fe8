#include "control/PictureLoadJob.h"

#include "pictures/PicturePreparation.h"
#include "platform/Limits.h"
#include "platform/TextUtilities.h"

#include <fstream>
#include <memory>
#include <vector>

namespace imagesaver {

namespace {

// The plain bytes of a scrambled picture, in memory: no temporary file, so loads on different
// threads never share one.
std::vector<std::uint8_t> ReadUnscrambled(const std::string& fileName) {
    std::ifstream in(NativePath(fileName), std::ios::binary | std::ios::ate);
    if (!in) throw PictureError(fileName + ": cannot be opened");
    const std::streamoff size = in.tellg();
    if (size <= 0) throw PictureError(fileName + ": empty file");
    if (size > kMaxPictureFileBytes) throw PictureError(fileName + ": file larger than the limit");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad() || bytes.empty()) throw PictureError(fileName + ": cannot be read");
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(~b);
    return bytes;
}

} // namespace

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
    const PictureControl control{request.Width, request.Height, request.Color, request.AutoRotate,
                                 nullptr};
    PicturePreparation fit; // only the members the load options read
    fit.PrepareImage = request.PrepareImage;
    fit.FitMode = request.FitMode;
    const PictureLoadOptions options = LoadOptionsFor(fit, control);
    try {
        if (request.Scrambled) {
            const std::vector<std::uint8_t> bytes = ReadUnscrambled(request.FileName);
            if (cancelled()) return result;
            result.FullSize = LoadPictureData(result.Picture, bytes, request.FileName, options);
        } else {
            result.FullSize = LoadPictureFile(result.Picture, request.FileName, options);
        }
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
