/*
 * Decodes the first image of a GIF held in memory with giflib. ReadFromMemory feeds it the bytes,
 * and GifCloser closes the handle on every exit, throws included. Fail turns giflib error codes
 * into a PictureError. DecodeGif skips extension records up to the first image descriptor, noting
 * a transparent index, and checks the sizes against the options' limits. It then maps each row
 * through the palette onto a screen-sized bitmap filled with the background.
 */
#include "pictures/GifDecoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include <gif_lib.h>

namespace imagesaver {

namespace {

struct MemoryInput {
    std::span<const std::uint8_t> Data;
    std::size_t Position = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int length) {
    auto* in = static_cast<MemoryInput*>(gif->UserData);
    // A negative length reads nothing, and a request past the end returns only what is left; the
    // short count is how the end of the data shows.
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(length, 0)),
                                                in->Data.size() - in->Position);
    std::memcpy(buffer, in->Data.data() + in->Position, n);
    in->Position += n;
    return static_cast<int>(n);
}

struct GifCloser {
    GifFileType* Gif;
    ~GifCloser() {
        int error = 0;
        if (Gif) DGifCloseFile(Gif, &error);
    }
};

[[noreturn]] void Fail(const char* what, int error) {
    const char* reason = GifErrorString(error);
    if (error == D_GIF_ERR_READ_FAILED) reason = "the file ends inside the picture";
    throw PictureError(std::string(what) + ": " + (reason ? reason : "unknown error"));
}

// 0xffRRGGBB for each of the 256 indices.
std::array<Pixel, 256> Palette(const ColorMapObject* map) {
    std::array<Pixel, 256> palette{};
    if (!map || !map->Colors || map->ColorCount <= 0) {
        // Without any colour map, each index i becomes the grey i, i, i.
        for (unsigned i = 0; i < 256; ++i) palette[i] = kOpaque | i << 16 | i << 8 | i;
        return palette;
    }
    palette.fill(kOpaque);
    const int n = std::min(map->ColorCount, 256);
    for (int i = 0; i < n; ++i) {
        const GifColorType c = map->Colors[i];
        palette[static_cast<std::size_t>(i)] = kOpaque | static_cast<Pixel>(c.Red) << 16 |
                                               static_cast<Pixel>(c.Green) << 8 | c.Blue;
    }
    return palette;
}

} // namespace

DecodedPicture DecodeGif(std::span<const std::uint8_t> data, const std::string&,
                         const PictureLoadOptions& options) {
    if (data.size() < 6 || (std::memcmp(data.data(), "GIF87a", 6) != 0 &&
                            std::memcmp(data.data(), "GIF89a", 6) != 0))
        throw PictureError("not a GIF file");
    MemoryInput input{data};
    int error = 0;
    GifCloser file{DGifOpen(&input, ReadFromMemory, &error)};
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
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) Fail("corrupt GIF data", gif->Error);
            // In a graphic control block, byte 0 is its length and bit 0 of byte 1 says whether
            // byte 4 is a transparent index. A later such block before the image replaces an
            // earlier one.
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
                transparent = (block[1] & 0x01) ? block[4] : -1;
            // The remaining sub-blocks are read through so that the next record starts where
            // giflib expects it.
            while (block) {
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) Fail("corrupt GIF data", gif->Error);
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) throw PictureError("corrupt GIF data: unknown record");
        break;
    }
    if (DGifGetImageDesc(gif) == GIF_ERROR) Fail("corrupt GIF image descriptor", gif->Error);
    const GifImageDesc& frame = gif->Image;
    if (frame.Width <= 0 || frame.Height <= 0) throw PictureError("GIF image has no pixels");
    // The product is taken in 64 bits, so large sides cannot overflow the comparison.
    if (static_cast<std::int64_t>(frame.Width) * frame.Height > options.MaxPixels)
        throw PictureError("GIF image of " + std::to_string(frame.Width) + " x " +
                           std::to_string(frame.Height) + " pixels is larger than the limit");
    // A logical screen of 0 × 0 (some writers leave it so) takes the frame's extent.
    int screenW = gif->SWidth, screenH = gif->SHeight;
    if (screenW <= 0 || screenH <= 0) {
        // For example, a 100 × 50 frame at (10, 5) on a 0 × 0 screen gives a 110 × 55 screen.
        screenW = frame.Left + frame.Width;
        screenH = frame.Top + frame.Height;
    }
    if (static_cast<std::int64_t>(screenW) * screenH > options.MaxPixels || screenW > kMaxBitmapSide ||
        screenH > kMaxBitmapSide)
        throw PictureError("GIF screen of " + std::to_string(screenW) + " x " + std::to_string(screenH) +
                           " pixels is larger than the limit");

    const Pixel background = ColorToPixel(options.Color);
    DecodedPicture result;
    result.Image = Bitmap(screenW, screenH, background);
    result.FullSize = {screenW, screenH};
    std::array<Pixel, 256> palette = Palette(frame.ColorMap ? frame.ColorMap : gif->SColorMap);
    // The index came from a single byte, so it always falls within the 256 entries.
    if (transparent >= 0) palette[static_cast<std::size_t>(transparent)] = background;

    // Rows arrive in storage order: interlaced images in four passes.
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(frame.Height));
    if (frame.Interlace) {
        // A frame 10 rows high gives rows 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7 and 9.
        static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = kStart[pass]; y < frame.Height; y += kStep[pass]) order.push_back(y);
    } else {
        for (int y = 0; y < frame.Height; ++y) order.push_back(y);
    }
    // These are the frame's columns that lie on the screen; an empty span draws nothing.
    const int x0 = std::max(frame.Left, 0), x1 = std::min(frame.Left + frame.Width, screenW);
    std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
    for (int row : order) {
        if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) Fail("corrupt GIF data", gif->Error);
        const int y = frame.Top + row;
        // The line is read before this check, so rows off the screen are still consumed and the
        // stream stays in step.
        if (y < 0 || y >= screenH || x0 >= x1) continue;
        Pixel* out = result.Image.Row(y);
        // x − Left stays within 0 to Width − 1 because x0 is at least Left and x1 at most Left +
        // Width.
        for (int x = x0; x < x1; ++x) out[x] = palette[line[static_cast<std::size_t>(x - frame.Left)]];
    }
    return result;
}

} // namespace imagesaver
