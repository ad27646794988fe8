#include "pictures/GifDecoder.h"

#include "pictures/PicturePreparation.h"
#include "pictures/PictureScaler.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <gif_lib.h>
#include <vector>

namespace imagesaver {

namespace {

// giflib is C: a read error cannot leave it as an exception, so it ends the input instead and
// the error is raised once giflib has returned.
struct GifInput {
    PictureInput& Input;
    bool Failed = false;
};

int ReadInput(GifFileType* gif, GifByteType* buffer, int length) {
    auto* in = static_cast<GifInput*>(gif->UserData);
    if (in->Failed || length <= 0) return 0;
    try {
        std::size_t total = 0;
        while (total < static_cast<std::size_t>(length)) {
            const std::size_t n =
                in->Input.Read(buffer + total, static_cast<std::size_t>(length) - total);
            if (n == 0) break;
            total += n;
        }
        return static_cast<int>(total);
    } catch (const PictureError&) {
        in->Failed = true;
        return 0;
    }
}

struct GifCloser {
    GifFileType* Gif;
    ~GifCloser() {
        int error = 0;
        if (Gif) DGifCloseFile(Gif, &error);
    }
};

[[noreturn]] void Fail(const char* what, int error, const GifInput* input = nullptr) {
    if (input && input->Failed) throw PictureError(std::string(what) + ": the file cannot be read");
    const char* reason = GifErrorString(error);
    if (error == D_GIF_ERR_READ_FAILED) reason = "the file ends inside the picture";
    throw PictureError(std::string(what) + ": " + (reason ? reason : "unknown error"));
}

// 0xffRRGGBB for each of the 256 indices.
std::array<Pixel, 256> Palette(const ColorMapObject* map) {
    std::array<Pixel, 256> palette{};
    if (!map || !map->Colors || map->ColorCount <= 0) {
        for (unsigned i = 0; i < 256; ++i) palette[i] = kOpaque | i << 16 | i << 8 | i;
        return palette;
    }
    palette.fill(kOpaque);
    const int n = std::min(map->ColorCount, 256);
    for (int i = 0; i < n; ++i) {
        const GifColorType c = map->Colors[i];
        palette[static_cast<std::size_t>(i)] =
            kOpaque | static_cast<Pixel>(c.Red) << 16 | static_cast<Pixel>(c.Green) << 8 | c.Blue;
    }
    return palette;
}

} // namespace

DecodedPicture DecodeGif(PictureInput& source, const std::string&,
                         const PictureLoadOptions& options) {
    const auto head = source.Head();
    if (head.size() < 6 ||
        (std::memcmp(head.data(), "GIF87a", 6) != 0 && std::memcmp(head.data(), "GIF89a", 6) != 0))
        throw PictureError("not a GIF file");
    source.Seek(0);
    GifInput input{source};
    int error = 0;
    GifCloser file{DGifOpen(&input, ReadInput, &error)};
    if (!file.Gif) Fail("bad GIF header", error);
    GifFileType* gif = file.Gif;

    int transparent = -1;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) Fail("corrupt GIF data", gif->Error);
        if (type == TERMINATE_RECORD_TYPE) throw PictureError("GIF file holds no image");
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
                Fail("corrupt GIF data", gif->Error);
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
                transparent = (block[1] & 0x01) ? block[4] : -1;
            while (block) {
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                    Fail("corrupt GIF data", gif->Error);
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) throw PictureError("corrupt GIF data: unknown record");
        break;
    }
    if (DGifGetImageDesc(gif) == GIF_ERROR) Fail("corrupt GIF image descriptor", gif->Error);
    const GifImageDesc& frame = gif->Image;
    if (frame.Width <= 0 || frame.Height <= 0) throw PictureError("GIF image has no pixels");
    if (static_cast<std::int64_t>(frame.Width) * frame.Height > options.MaxPixels)
        throw PictureError("GIF image of " + std::to_string(frame.Width) + " x " +
                           std::to_string(frame.Height) + " pixels is larger than the limit");
    // A logical screen of 0 × 0 (some writers leave it so) takes the frame's extent.
    int screenW = gif->SWidth, screenH = gif->SHeight;
    if (screenW <= 0 || screenH <= 0) {
        screenW = frame.Left + frame.Width;
        screenH = frame.Top + frame.Height;
    }
    if (static_cast<std::int64_t>(screenW) * screenH > options.MaxPixels ||
        screenW > kMaxBitmapSide || screenH > kMaxBitmapSide)
        throw PictureError("GIF screen of " + std::to_string(screenW) + " x " +
                           std::to_string(screenH) + " pixels is larger than the limit");

    const Pixel background = ColorToPixel(options.Color);
    std::array<Pixel, 256> palette = Palette(frame.ColorMap ? frame.ColorMap : gif->SColorMap);
    if (transparent >= 0) palette[static_cast<std::size_t>(transparent)] = background;
    const int x0 = std::max(frame.Left, 0), x1 = std::min(frame.Left + frame.Width, screenW);
    std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
    DecodedPicture result;
    result.FullSize = {screenW, screenH};

    // Shrinking to fit a picture whose rows come top to bottom: each screen row is resampled as
    // it is complete, straight into a bitmap of the fitted size, so a huge screen never exists
    // at full size.
    const bool fit = options.FitWidth > 0 && options.FitHeight > 0 &&
                     (options.FitMode == 0 || options.FitMode == 2);
    const PictureSize fitted =
        fit ? FitSize(result.FullSize, options.FitWidth, options.FitHeight, options.FitMode)
            : result.FullSize;
    if (!frame.Interlace && fitted.Width < screenW && fitted.Height < screenH) {
        const std::int64_t needed = static_cast<std::int64_t>(fitted.Width) * fitted.Height * 4 +
                                    static_cast<std::int64_t>(screenW) * 4 * 8 + frame.Width;
        if (needed > options.MaxBytes) ThrowOverBudget(needed, options.MaxBytes);
        result.Image = Bitmap(fitted.Width, fitted.Height);
        RowScaler scaler(screenW, screenH, result.Image);
        std::vector<Pixel> row(static_cast<std::size_t>(screenW));
        for (int y = 0; y < screenH; ++y) {
            if ((y & 63) == 0 && CancelRequested(options.Cancel))
                throw PictureLoadCancelled("loading abandoned");
            std::fill(row.begin(), row.end(), background);
            if (y >= frame.Top && y < frame.Top + frame.Height) {
                if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR)
                    Fail("corrupt GIF data", gif->Error, &input);
                for (int x = x0; x < x1; ++x)
                    row[static_cast<std::size_t>(x)] =
                        palette[line[static_cast<std::size_t>(x - frame.Left)]];
            }
            scaler.PushRow(row.data());
        }
        return result;
    }

    const std::int64_t needed = static_cast<std::int64_t>(screenW) * screenH * 4 + frame.Width;
    if (needed > options.MaxBytes) ThrowOverBudget(needed, options.MaxBytes);
    result.Image = Bitmap(screenW, screenH, background);

    // Rows arrive in storage order: interlaced images in four passes.
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(frame.Height));
    if (frame.Interlace) {
        static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = kStart[pass]; y < frame.Height; y += kStep[pass]) order.push_back(y);
    } else {
        for (int y = 0; y < frame.Height; ++y) order.push_back(y);
    }
    int done = 0;
    for (int row : order) {
        if ((++done & 63) == 0 && CancelRequested(options.Cancel))
            throw PictureLoadCancelled("loading abandoned");
        if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR)
            Fail("corrupt GIF data", gif->Error, &input);
        const int y = frame.Top + row;
        if (y < 0 || y >= screenH || x0 >= x1) continue;
        Pixel* out = result.Image.Row(y);
        for (int x = x0; x < x1; ++x)
            out[x] = palette[line[static_cast<std::size_t>(x - frame.Left)]];
    }
    return result;
}

} // namespace imagesaver
