#include "pictures/JpegDecoder.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <memory>
#include <vector>

#include <jpeglib.h>

#include "pictures/ExifOrientation.h"
#include "pictures/JpegErrorManager.h"
#include "pictures/PicturePreparation.h"
#include "pictures/PictureScaler.h"

namespace imagesaver {

namespace {

// The decompressor and everything it allocated go when this goes, on every path.
struct Decompressor {
    jpeg_decompress_struct Info{};
    JpegErrorManager Errors;
    bool Created = false;
    ~Decompressor() {
        if (Created) jpeg_destroy_decompress(&Info);
    }
    [[noreturn]] void Fail(const char* what) const {
        throw PictureError(std::string(what) + ": " + Errors.Message);
    }
};

int OrientationOf(const jpeg_decompress_struct& info) {
    for (jpeg_saved_marker_ptr m = info.marker_list; m; m = m->next) {
        if (m->marker != JPEG_APP0 + 1) continue;
        const int o = ExifOrientationFromApp1({m->data, m->data_length});
        if (o != 1) return o;
    }
    return 1;
}

// CMYK as Adobe applications write it (inverted, which most CMYK JPEGs are) or plain.
void CmykRowToPixels(std::uint8_t* row, int width, bool inverted) {
    auto* out = reinterpret_cast<Pixel*>(row);
    for (int x = 0; x < width; ++x) {
        unsigned c = row[4 * x], m = row[4 * x + 1], y = row[4 * x + 2], k = row[4 * x + 3];
        if (!inverted) { c = 255 - c; m = 255 - m; y = 255 - y; k = 255 - k; }
        const unsigned r = (c * k + 127) / 255, g = (m * k + 127) / 255, b = (y * k + 127) / 255;
        out[x] = kOpaque | r << 16 | g << 8 | b;
    }
}

} // namespace

int JpegScaleFor(int width, int height, int needWidth, int needHeight) {
    for (int m = 1; m < 8; ++m) {
        const long long sw = (static_cast<long long>(width) * m + 7) / 8;
        const long long sh = (static_cast<long long>(height) * m + 7) / 8;
        if (sw >= needWidth && sh >= needHeight) return m;
    }
    return 8;
}

namespace {

// Bytes in memory, or an open file read in small chunks (a large photo need not be copied into
// memory first).
struct JpegSource {
    const unsigned char* Bytes = nullptr;
    unsigned long Size = 0;
    std::FILE* File = nullptr;
};

DecodedPicture DecodeJpegFrom(const JpegSource source, const PictureLoadOptions& options) {

    Decompressor d;
    jpeg_decompress_struct* info = &d.Info;
    InstallJpegErrorManager(d.Info, d.Errors);
    if (!JpegCall(d.Errors, [info] { jpeg_create_decompress(info); })) d.Fail("JPEG decoder");
    d.Created = true;
    InstallJpegScanLimit(d.Info, d.Errors);
    // Bound what libjpeg allocates for itself (whole-image coefficient buffers of progressive
    // files) by the same pixel limit; beyond it libjpeg fails instead of allocating.
    d.Info.mem->max_memory_to_use = static_cast<long>(std::max<std::int64_t>(options.MaxPixels, 1 << 20) * 8);

    const bool autoRotate = options.AutoRotate;
    const bool ok = JpegCall(d.Errors, [info, source, autoRotate] {
        if (source.File) jpeg_stdio_src(info, source.File);
        else jpeg_mem_src(info, source.Bytes, source.Size);
        if (autoRotate) jpeg_save_markers(info, JPEG_APP0 + 1, 0xFFFF);
        jpeg_read_header(info, TRUE);
    });
    if (!ok) d.Fail("bad JPEG header");

    const int storedW = static_cast<int>(d.Info.image_width);
    const int storedH = static_cast<int>(d.Info.image_height);
    if (storedW <= 0 || storedH <= 0 || storedW > kMaxBitmapSide || storedH > kMaxBitmapSide ||
        static_cast<std::int64_t>(storedW) * storedH > options.MaxPixels)
        throw PictureError("picture of " + std::to_string(storedW) + " x " + std::to_string(storedH) +
                           " pixels is larger than the limit");
    const int orientation = autoRotate ? OrientationOf(d.Info) : 1;
    const bool swap = OrientationSwapsAxes(orientation);
    const PictureSize full = swap ? PictureSize{storedH, storedW} : PictureSize{storedW, storedH};

    // Shrinking to fit: decode at the smallest DCT scale that still covers the fitted size and
    // resample the rows as they come, straight into a bitmap of the fitted size. Turned photos
    // are decoded whole, turned, and fitted afterwards.
    int scale = 8;
    PictureSize fitted = full;
    if (options.FitWidth > 0 && options.FitHeight > 0 && (options.FitMode == 0 || options.FitMode == 2)) {
        const PictureSize need = FitSize(full, options.FitWidth, options.FitHeight, options.FitMode);
        if (need.Width < full.Width && need.Height < full.Height) {
            fitted = need;
            scale = swap ? JpegScaleFor(storedW, storedH, need.Height, need.Width)
                         : JpegScaleFor(storedW, storedH, need.Width, need.Height);
        }
    }
    const bool stream = orientation == 1 && !(fitted == full);
    d.Info.scale_num = static_cast<unsigned>(scale);
    d.Info.scale_denom = 8;
    const bool cmyk = d.Info.jpeg_color_space == JCS_CMYK || d.Info.jpeg_color_space == JCS_YCCK;
    if (cmyk) d.Info.out_color_space = JCS_CMYK;
    else d.Info.out_color_space = std::endian::native == std::endian::little ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    if (scale < 8) {
        // The picture is resampled down afterwards, which smooths far more than fancy chroma
        // upsampling would; the merged upsampler is markedly faster.
        d.Info.do_fancy_upsampling = FALSE;
    }

    if (!JpegCall(d.Errors, [info] { jpeg_start_decompress(info); })) d.Fail("corrupt JPEG data");
    if (d.Errors.Truncated) throw PictureError("truncated JPEG file");
    const int outW = static_cast<int>(d.Info.output_width), outH = static_cast<int>(d.Info.output_height);
    if (d.Info.output_components != 4 || outW <= 0 || outH <= 0)
        throw PictureError("unsupported JPEG colour layout");

    DecodedPicture result;
    result.FullSize = full;
    constexpr int kBatch = 16;
    std::vector<Pixel> batch;
    std::unique_ptr<RowScaler> scaler;
    if (stream) {
        result.Image = Bitmap(fitted.Width, fitted.Height);
        scaler = std::make_unique<RowScaler>(outW, outH, result.Image);
        batch.resize(static_cast<std::size_t>(kBatch) * static_cast<std::size_t>(outW));
    } else {
        result.Image = Bitmap(outW, outH);
    }
    JSAMPROW rows[kBatch];
    while (d.Info.output_scanline < d.Info.output_height) {
        const int first = static_cast<int>(d.Info.output_scanline);
        const int n = std::min(kBatch, outH - first);
        for (int i = 0; i < n; ++i)
            rows[i] = reinterpret_cast<JSAMPROW>(stream ? batch.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(outW)
                                                        : result.Image.Row(first + i));
        JDIMENSION got = 0;
        JSAMPARRAY rowArray = rows;
        if (!JpegCall(d.Errors, [info, rowArray, n, &got] {
                got = jpeg_read_scanlines(info, rowArray, static_cast<JDIMENSION>(n));
            }))
            d.Fail("corrupt JPEG data");
        if (d.Errors.Truncated) throw PictureError("truncated JPEG file");
        if (got == 0) throw PictureError("JPEG decoder made no progress");
        for (JDIMENSION i = 0; i < got; ++i) {
            if (cmyk) CmykRowToPixels(rows[i], outW, d.Info.saw_Adobe_marker);
            if (scaler) scaler->PushRow(reinterpret_cast<const Pixel*>(rows[i]));
        }
    }
    ApplyExifOrientation(result.Image, orientation);
    return result;
}

} // namespace

DecodedPicture DecodeJpeg(std::span<const std::uint8_t> data, const std::string&,
                          const PictureLoadOptions& options) {
    if (data.size() < 3 || data[0] != 0xFF || data[1] != 0xD8 || data[2] != 0xFF)
        throw PictureError("not a JPEG file");
    return DecodeJpegFrom({data.data(), data.size(), nullptr}, options);
}

DecodedPicture DecodeJpegFile(const std::string& fileName, const std::string&,
                              const PictureLoadOptions& options) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(fileName.c_str(), "rb"), std::fclose);
    if (!file) throw PictureError("cannot be opened");
    unsigned char head[3] = {};
    if (std::fread(head, 1, 3, file.get()) != 3 || head[0] != 0xFF || head[1] != 0xD8 || head[2] != 0xFF)
        throw PictureError("not a JPEG file");
    std::rewind(file.get());
    return DecodeJpegFrom({nullptr, 0, file.get()}, options);
}

} // namespace imagesaver
