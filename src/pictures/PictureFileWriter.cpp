#include "pictures/PictureFileWriter.h"

#include "pictures/PictureLoader.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace imagesaver {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

[[noreturn]] void Fail(const std::string& fileName, const std::string& reason) {
    throw PictureError("cannot write " + fileName + ": " + reason);
}

File OpenForWriting(const std::string& fileName) {
    File f(std::fopen(fileName.c_str(), "wb"));
    if (!f) Fail(fileName, std::strerror(errno));
    return f;
}

void Close(File f, const std::string& fileName) {
    const bool failed = std::ferror(f.get()) != 0;
    const int savedErrno = errno;
    if (std::fclose(f.release()) != 0 || failed)
        Fail(fileName, std::strerror(failed ? savedErrno : errno));
}

// A preview is written once and read a few times. Each byte less the one above it, then deflate
// finding only runs: on photographs at 1920 × 1080 that writes in a quarter of the time of
// zlib's default (level 6, every filter tried) and in two thirds of level 1's, for files within
// a few percent of either. The pixel density is the one the desktop's writer records.
constexpr int kPngLevel = 1;
constexpr png_uint_32 kDotsPerMetre = 3937;

struct PngMessages {
    char Text[256] = "";
};

void PngError(png_structp png, png_const_charp message) {
    auto* messages = static_cast<PngMessages*>(png_get_error_ptr(png));
    std::snprintf(messages->Text, sizeof messages->Text, "%s", message);
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {
}

// Only plain data lives in this frame, as libpng leaves it by a long jump on error.
bool WritePngRows(std::FILE* out, const Bitmap& picture, PngMessages& messages) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &messages, PngError, PngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, out);
    png_set_compression_level(png, kPngLevel);
    png_set_compression_strategy(png, Z_RLE);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.Width()),
                 static_cast<png_uint_32>(picture.Height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_set_pHYs(png, info, kDotsPerMetre, kDotsPerMetre, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    // The bitmap's pixels are B, G, R, 0xff in memory: libpng takes them as they are and drops
    // the fourth byte.
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < picture.Height(); ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(picture.Row(y)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

void WritePng(const Bitmap& picture, const std::string& fileName) {
    File out = OpenForWriting(fileName);
    PngMessages messages;
    if (!WritePngRows(out.get(), picture, messages))
        Fail(fileName, messages.Text[0] ? messages.Text : "the PNG encoder failed");
    Close(std::move(out), fileName);
}

// One row of pixels as R, G, B bytes. The vector form writes 16 bytes for every 12 it keeps, so
// out has 4 bytes to spare past 3 × width.
void RgbRowPlain(const Pixel* row, int width, unsigned char* out) {
    for (int x = 0; x < width; ++x, out += 3) {
        const Pixel p = row[x];
        out[0] = static_cast<unsigned char>(p >> 16);
        out[1] = static_cast<unsigned char>(p >> 8);
        out[2] = static_cast<unsigned char>(p);
    }
}

#if defined(__SSE2__)
__attribute__((target("ssse3"))) void RgbRowSsse3(const Pixel* row, int width, unsigned char* out) {
    const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    int x = 0;
    for (; x + 4 <= width; x += 4, out += 12)
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(out),
            _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)), order));
    RgbRowPlain(row + x, width - x, out);
}
#endif

void RgbRow(const Pixel* row, int width, unsigned char* out) {
#if defined(__SSE2__)
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (ssse3) return RgbRowSsse3(row, width, out);
#endif
    RgbRowPlain(row, width, out);
}

void WritePpm(const Bitmap& picture, const std::string& fileName) {
    File out = OpenForWriting(fileName);
    const int w = picture.Width(), h = picture.Height();
    std::fprintf(out.get(), "P6\n%d %d\n255\n", w, h);
    // Rows a batch at a time, so that each write is large and the buffer stays in cache.
    const int batchRows = std::max(1, (256 * 1024) / (3 * w));
    std::vector<unsigned char> buffer(
        static_cast<std::size_t>(batchRows) * 3 * static_cast<std::size_t>(w) + 4);
    for (int y = 0; y < h; y += batchRows) {
        const int n = std::min(batchRows, h - y);
        unsigned char* o = buffer.data();
        for (int i = 0; i < n; ++i, o += 3 * static_cast<std::size_t>(w))
            RgbRow(picture.Row(y + i), w, o);
        const auto bytes = static_cast<std::size_t>(o - buffer.data());
        if (std::fwrite(buffer.data(), 1, bytes, out.get()) != bytes) break;
    }
    Close(std::move(out), fileName);
}

} // namespace

PictureFileFormat PictureFileFormatOf(const std::string& fileName) {
    const std::string extension = UpperExtension(fileName);
    if (extension == ".PNG") return PictureFileFormat::Png;
    if (extension == ".PPM") return PictureFileFormat::Ppm;
    return PictureFileFormat::Other;
}

void WritePictureFile(const Bitmap& picture, const std::string& fileName,
                      PictureFileFormat format) {
    if (picture.Empty()) throw PictureError("cannot write " + fileName + ": the picture is empty");
    switch (format) {
    case PictureFileFormat::Png: WritePng(picture, fileName); return;
    case PictureFileFormat::Ppm: WritePpm(picture, fileName); return;
    case PictureFileFormat::Other: break;
    }
    throw PictureError("cannot write " + fileName + ": not a PNG or PPM file name");
}

} // namespace imagesaver
