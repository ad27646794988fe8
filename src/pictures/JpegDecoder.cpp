#include "pictures/JpegDecoder.h"

#include "pictures/ExifOrientation.h"
#include "pictures/JpegErrorManager.h"
#include "pictures/PicturePreparation.h"
#include "pictures/PictureScaler.h"
#include "platform/Rect.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <jerror.h>
#include <jpeglib.h>
#include <memory>
#include <vector>

namespace imagesaver {

namespace {

// The decompressor and everything it allocated go when this goes, on every path.
struct Decompressor {
    jpeg_decompress_struct Info{};
    JpegErrorManager Errors;
    bool Created = false;
    std::int64_t Budget = 0; // what the whole load may use, for the message below
    ~Decompressor() {
        if (Created) jpeg_destroy_decompress(&Info);
    }
    [[noreturn]] void Fail(const char* what) const {
        if (Errors.Cancelled) throw PictureLoadCancelled("loading abandoned");
        // libjpeg's own wording for running over its memory limit speaks of a backing store,
        // which it was built without.
        if (Errors.Base.msg_code == JERR_NO_BACKING_STORE)
            throw PictureError(std::string(what) + ": the decoder needs more than the " +
                               std::to_string(Budget / (1024 * 1024)) + " MB a picture may use");
        throw PictureError(std::string(what) + ": " + Errors.Message);
    }
};

// Reads a PictureInput in chunks. Read errors cannot cross libjpeg as exceptions; they become
// libjpeg errors, which end in a long jump back to JpegCall.
struct InputSource {
    jpeg_source_mgr Base; // first, so libjpeg's pointer to it is a pointer to the whole
    PictureInput* Input = nullptr;
    JOCTET Buffer[64 * 1024];
};

void InitSource(j_decompress_ptr) {
}
void TermSource(j_decompress_ptr) {
}

boolean FillInput(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<InputSource*>(cinfo->src);
    std::size_t n = 0;
    try {
        n = src->Input->Read(src->Buffer, sizeof src->Buffer);
    } catch (const PictureError&) {
        ERREXIT(cinfo, JERR_FILE_READ);
    }
    if (n == 0) {
        // As libjpeg's own sources do: warn, then pretend the image ends here.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->Buffer[0] = 0xFF;
        src->Buffer[1] = JPEG_EOI;
        n = 2;
    }
    src->Base.next_input_byte = src->Buffer;
    src->Base.bytes_in_buffer = n;
    return TRUE;
}

void SkipInput(j_decompress_ptr cinfo, long count) {
    auto* src = reinterpret_cast<InputSource*>(cinfo->src);
    if (count <= 0) return;
    const auto bytes = static_cast<std::size_t>(count);
    if (bytes <= src->Base.bytes_in_buffer) {
        src->Base.next_input_byte += bytes;
        src->Base.bytes_in_buffer -= bytes;
        return;
    }
    src->Input->Seek(src->Input->Position() + (bytes - src->Base.bytes_in_buffer));
    src->Base.bytes_in_buffer = 0;
}

void UseInputSource(j_decompress_ptr cinfo, InputSource& src, PictureInput& input) {
    src.Input = &input;
    src.Base.init_source = InitSource;
    src.Base.fill_input_buffer = FillInput;
    src.Base.skip_input_data = SkipInput;
    src.Base.resync_to_restart = jpeg_resync_to_restart;
    src.Base.term_source = TermSource;
    src.Base.bytes_in_buffer = 0;
    src.Base.next_input_byte = nullptr;
    cinfo->src = &src.Base;
}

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
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        const unsigned r = (c * k + 127) / 255, g = (m * k + 127) / 255, b = (y * k + 127) / 255;
        out[x] = kOpaque | r << 16 | g << 8 | b;
    }
}

// Where the upright pixel (x, y) of a picture stored as w × h lies in the stored picture.
TPoint StoredPoint(int orientation, int x, int y, int w, int h) {
    switch (orientation) {
    case 2: return {w - 1 - x, y};
    case 3: return {w - 1 - x, h - 1 - y};
    case 4: return {x, h - 1 - y};
    case 5: return {y, x};
    case 6: return {y, h - 1 - x};
    case 7: return {w - 1 - y, h - 1 - x};
    case 8: return {w - 1 - y, x};
    default: return {x, y};
    }
}

// The stored rectangle that turns into the upright rectangle r.
TRect StoredRect(int orientation, const TRect& r, int w, int h) {
    const TPoint a = StoredPoint(orientation, r.Left, r.Top, w, h);
    const TPoint b = StoredPoint(orientation, r.Right - 1, r.Bottom - 1, w, h);
    return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X) + 1, std::max(a.Y, b.Y) + 1};
}

// Puts stored rows of a w × h region into an upright bitmap as they come, so a turned photo
// needs no second full-size copy. Quarter turns write each stored row down a column; taking the
// rows a batch at a time keeps those writes in runs.
class OrientedWriter {
public:
    OrientedWriter(Bitmap& out, int orientation, int w, int h)
        : out_(out), o_(orientation), w_(w), h_(h) {}

    // rows[i] is the stored row y + i of the region, from its left edge.
    void Write(int y, int n, const Pixel* const* rows) {
        if (o_ < 5 || o_ > 8) {
            for (int i = 0; i < n; ++i) {
                const int sy = y + i;
                Pixel* dst = out_.Row(o_ == 3 || o_ == 4 ? h_ - 1 - sy : sy);
                if (o_ == 2 || o_ == 3)
                    std::reverse_copy(rows[i], rows[i] + w_, dst);
                else
                    std::memcpy(dst, rows[i], static_cast<std::size_t>(w_) * sizeof(Pixel));
            }
            return;
        }
        const bool downX = o_ == 6 || o_ == 7; // ox = h − 1 − sy
        const bool downY = o_ == 7 || o_ == 8; // oy = w − 1 − sx
        for (int sx = 0; sx < w_; ++sx) {
            Pixel* dst = out_.Row(downY ? w_ - 1 - sx : sx);
            for (int i = 0; i < n; ++i) {
                const int sy = y + i;
                dst[downX ? h_ - 1 - sy : sy] = rows[i][sx];
            }
        }
    }

private:
    Bitmap& out_;
    int o_, w_, h_;
};

// What libjpeg keeps for a file it must read whole before the first row comes out (progressive
// files, and sequential ones whose components come in separate scans): every coefficient.
std::int64_t CoefficientBytes(const jpeg_decompress_struct& info) {
    if (!info.progressive_mode && info.comps_in_scan >= info.num_components) return 0;
    std::int64_t bytes = 0;
    for (int i = 0; i < info.num_components; ++i) {
        const jpeg_component_info& c = info.comp_info[i];
        const std::int64_t w =
            (c.width_in_blocks + c.h_samp_factor - 1) / c.h_samp_factor * c.h_samp_factor;
        const std::int64_t h =
            (c.height_in_blocks + c.v_samp_factor - 1) / c.v_samp_factor * c.v_samp_factor;
        bytes += w * h * static_cast<std::int64_t>(sizeof(JBLOCK));
    }
    return bytes;
}

enum class Plan { Whole, Scale, Crop };

} // namespace

int JpegScaleFor(int width, int height, int needWidth, int needHeight) {
    for (int m = 1; m < 8; ++m) {
        const long long sw = (static_cast<long long>(width) * m + 7) / 8;
        const long long sh = (static_cast<long long>(height) * m + 7) / 8;
        if (sw >= needWidth && sh >= needHeight) return m;
    }
    return 8;
}

DecodedPicture DecodeJpeg(PictureInput& input, const std::string&,
                          const PictureLoadOptions& options) {
    const auto head = input.Head();
    if (head.size() < 3 || head[0] != 0xFF || head[1] != 0xD8 || head[2] != 0xFF)
        throw PictureError("not a JPEG file");
    input.Seek(0);

    Decompressor d;
    d.Budget = options.MaxBytes;
    jpeg_decompress_struct* info = &d.Info;
    InstallJpegErrorManager(d.Info, d.Errors);
    if (!JpegCall(d.Errors, [info] { jpeg_create_decompress(info); })) d.Fail("JPEG decoder");
    d.Created = true;

    const auto source = std::make_unique<InputSource>();
    const bool autoRotate = options.AutoRotate;
    const auto memory = input.Memory();
    InputSource* src = source.get();
    PictureInput* in = &input;
    const bool ok = JpegCall(d.Errors, [info, memory, src, in, autoRotate] {
        if (!memory.empty())
            jpeg_mem_src(info, memory.data(), static_cast<unsigned long>(memory.size()));
        else
            UseInputSource(info, *src, *in);
        if (autoRotate) jpeg_save_markers(info, JPEG_APP0 + 1, 0xFFFF);
        jpeg_read_header(info, TRUE);
    });
    if (!ok) d.Fail("bad JPEG header");
    if (d.Errors.Truncated) throw PictureError("truncated JPEG file");

    const int storedW = static_cast<int>(d.Info.image_width);
    const int storedH = static_cast<int>(d.Info.image_height);
    if (storedW <= 0 || storedH <= 0 || storedW > kMaxBitmapSide || storedH > kMaxBitmapSide ||
        static_cast<std::int64_t>(storedW) * storedH > options.MaxPixels)
        throw PictureError("picture of " + std::to_string(storedW) + " x " +
                           std::to_string(storedH) + " pixels is larger than the limit");
    const int orientation = autoRotate ? OrientationOf(d.Info) : 1;
    const bool swap = OrientationSwapsAxes(orientation);
    const PictureSize full = swap ? PictureSize{storedH, storedW} : PictureSize{storedW, storedH};

    // What comes out: the whole picture, the picture shrunk to its fitted size (decoded at the
    // smallest DCT scale that still covers it, resampled as the rows come), or only the part a
    // crop keeps.
    Plan plan = Plan::Whole;
    int scale = 8;
    PictureSize outSize = full;           // upright
    TRect region{0, 0, storedW, storedH}; // stored rows and columns kept
    const bool fit = options.FitWidth > 0 && options.FitHeight > 0;
    if (fit && (options.FitMode == 0 || options.FitMode == 2)) {
        const PictureSize need =
            FitSize(full, options.FitWidth, options.FitHeight, options.FitMode);
        if (need.Width < full.Width && need.Height < full.Height) {
            plan = Plan::Scale;
            outSize = need;
            scale = swap ? JpegScaleFor(storedW, storedH, need.Height, need.Width)
                         : JpegScaleFor(storedW, storedH, need.Width, need.Height);
        }
    } else if (fit && options.FitMode == 1 &&
               (full.Width > options.FitWidth || full.Height > options.FitHeight)) {
        plan = Plan::Crop;
        const int cw = std::min(full.Width, options.FitWidth),
                  ch = std::min(full.Height, options.FitHeight);
        const int cx = (full.Width - cw) / 2, cy = (full.Height - ch) / 2;
        outSize = {cw, ch};
        region = StoredRect(orientation, {cx, cy, cx + cw, cy + ch}, storedW, storedH);
    }
    d.Info.scale_num = static_cast<unsigned>(scale);
    d.Info.scale_denom = 8;
    const bool cmyk = d.Info.jpeg_color_space == JCS_CMYK || d.Info.jpeg_color_space == JCS_YCCK;
    if (cmyk)
        d.Info.out_color_space = JCS_CMYK;
    else
        d.Info.out_color_space =
            std::endian::native == std::endian::little ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    if (scale < 8) {
        // The picture is resampled down afterwards, which smooths far more than fancy chroma
        // upsampling would; the merged upsampler is markedly faster.
        d.Info.do_fancy_upsampling = FALSE;
    }
    if (!JpegCall(d.Errors, [info] { jpeg_calc_output_dimensions(info); }))
        d.Fail("corrupt JPEG data");
    const int outW = static_cast<int>(d.Info.output_width),
              outH = static_cast<int>(d.Info.output_height);

    // Everything the decode holds at its peak, checked before any of it is allocated.
    constexpr int kBatch = 16;
    const std::int64_t pixelBytes = static_cast<std::int64_t>(outSize.Width) * outSize.Height * 4;
    const std::int64_t turnedCopy = plan == Plan::Scale && orientation != 1 ? pixelBytes : 0;
    const std::int64_t rowBytes = static_cast<std::int64_t>(outW) * 4 * (kBatch + 8);
    const std::int64_t coefficients = CoefficientBytes(d.Info);
    const std::int64_t needed = coefficients + pixelBytes + turnedCopy + rowBytes + (1 << 20);
    if (needed > options.MaxBytes) ThrowOverBudget(needed, options.MaxBytes);
    // libjpeg's own allocations stay within what is left; beyond it libjpeg fails.
    d.Info.mem->max_memory_to_use = static_cast<long>(options.MaxBytes - pixelBytes - turnedCopy);
    InstallJpegScanLimit(d.Info, d.Errors, options.Cancel);

    if (!JpegCall(d.Errors, [info] { jpeg_start_decompress(info); })) d.Fail("corrupt JPEG data");
    if (d.Errors.Truncated) throw PictureError("truncated JPEG file");
    if (d.Info.output_components != 4 || static_cast<int>(d.Info.output_width) != outW ||
        static_cast<int>(d.Info.output_height) != outH || outW <= 0 || outH <= 0)
        throw PictureError("unsupported JPEG colour layout");

    DecodedPicture result;
    result.FullSize = full;
    if (plan == Plan::Scale) {
        // Shrunk in the stored orientation, then turned: the turn then copies only the small
        // picture.
        result.Image =
            swap ? Bitmap(outSize.Height, outSize.Width) : Bitmap(outSize.Width, outSize.Height);
    } else {
        result.Image = Bitmap(outSize.Width, outSize.Height);
    }
    // The decoder writes straight into the bitmap when the rows need nothing more: the whole
    // picture stored upright, or a reduced scale that comes out at the fitted size exactly (a
    // 3840 × 2160 photo at 1/2 on a 1920 × 1080 screen), where resampling would copy each pixel
    // as it is.
    const bool direct = ((plan == Plan::Whole && orientation == 1) || plan == Plan::Scale) &&
                        outW == result.Image.Width() && outH == result.Image.Height();
    std::vector<Pixel> batch;
    std::unique_ptr<RowScaler> scaler;
    std::unique_ptr<OrientedWriter> writer;
    if (!direct) {
        batch.resize(static_cast<std::size_t>(kBatch) * static_cast<std::size_t>(outW));
        if (plan == Plan::Scale)
            scaler = std::make_unique<RowScaler>(outW, outH, result.Image);
        else
            writer = std::make_unique<OrientedWriter>(result.Image, orientation, RectWidth(region),
                                                      RectHeight(region));
    }
    JSAMPROW rows[kBatch];
    const Pixel* kept[kBatch];
    while (static_cast<int>(d.Info.output_scanline) <
           std::min(outH, static_cast<int>(region.Bottom))) {
        if (CancelRequested(options.Cancel)) throw PictureLoadCancelled("loading abandoned");
        const int first = static_cast<int>(d.Info.output_scanline);
        const int n = std::min(kBatch, outH - first);
        for (int i = 0; i < n; ++i)
            rows[i] = reinterpret_cast<JSAMPROW>(
                direct
                    ? result.Image.Row(first + i)
                    : batch.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(outW));
        JDIMENSION got = 0;
        JSAMPARRAY rowArray = rows;
        if (!JpegCall(d.Errors, [info, rowArray, n, &got] {
                got = jpeg_read_scanlines(info, rowArray, static_cast<JDIMENSION>(n));
            }))
            d.Fail("corrupt JPEG data");
        if (d.Errors.Truncated) throw PictureError("truncated JPEG file");
        if (got == 0) throw PictureError("JPEG decoder made no progress");
        int keptFirst = -1, keptCount = 0;
        for (JDIMENSION i = 0; i < got; ++i) {
            const int y = first + static_cast<int>(i);
            if (!scaler && (y < region.Top || y >= region.Bottom)) continue;
            if (cmyk) CmykRowToPixels(rows[i], outW, d.Info.saw_Adobe_marker);
            if (direct) continue;
            const Pixel* row = reinterpret_cast<const Pixel*>(rows[i]);
            if (scaler) {
                scaler->PushRow(row);
                continue;
            }
            if (keptFirst < 0) keptFirst = y - region.Top;
            kept[keptCount++] = row + region.Left;
        }
        if (writer && keptCount > 0) writer->Write(keptFirst, keptCount, kept);
    }
    if (plan == Plan::Scale) ApplyExifOrientation(result.Image, orientation);
    return result;
}

} // namespace imagesaver
