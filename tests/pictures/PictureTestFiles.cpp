/*
 * Builds small picture files in memory for the tests: JPEGs through libjpeg's memory destination,
 * GIFs through giflib writing into a byte vector, and EXIF orientation blocks by hand. MakeJpeg
 * puts ExifBlock's bytes in an APP1 marker, written after compression starts and before any row.
 * Quadrants gives colours that are easy to check after decoding, and Near compares decoded pixels
 * while allowing for lossy coding. TempFolder owns a private folder and deletes it, with its
 * contents, when destroyed.
 */
#include "PictureTestFiles.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <gif_lib.h>
#include <jpeglib.h>

namespace imagesaver::test {

// The IFD offset of 8 counts from the byte order mark, not from the "Exif\0\0" prefix; the whole
// block is 6 + 8 + 2 + 12 + 4 = 32 bytes.
Bytes ExifBlock(int orientation, bool bigEndian) {
    Bytes b = {'E', 'x', 'i', 'f', 0, 0};
    auto u16 = [&](unsigned v) {
        if (bigEndian) {
            b.push_back(static_cast<std::uint8_t>(v >> 8));
            b.push_back(static_cast<std::uint8_t>(v));
        } else {
            b.push_back(static_cast<std::uint8_t>(v));
            b.push_back(static_cast<std::uint8_t>(v >> 8));
        }
    };
    auto u32 = [&](unsigned v) {
        if (bigEndian) {
            u16(v >> 16);
            u16(v & 0xffff);
        } else {
            u16(v & 0xffff);
            u16(v >> 16);
        }
    };
    b.push_back(bigEndian ? 'M' : 'I');
    b.push_back(bigEndian ? 'M' : 'I');
    u16(42);
    u32(8);      // IFD0 right after the header
    u16(1);      // one entry
    u16(0x0112); // Orientation
    u16(3);      // SHORT
    u32(1);
    // A SHORT with count 1 sits in the first two bytes of the entry's four-byte value field,
    // followed by two bytes of padding.
    u16(static_cast<unsigned>(orientation));
    u16(0);
    u32(0); // no next IFD
    return b;
}

// Rows go to libjpeg straight from the bitmap as JCS_EXT_BGRX, four bytes per pixel with the
// fourth ignored; that is how a 0xAARRGGBB value lies in memory on a little-endian machine. The
// standard error manager ends the process on any libjpeg error.
Bytes MakeJpeg(const Bitmap& picture, int quality, int orientation, bool progressive) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = static_cast<JDIMENSION>(picture.Width());
    c.image_height = static_cast<JDIMENSION>(picture.Height());
    c.input_components = 4;
    c.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    if (progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    if (orientation > 0) {
        const Bytes exif = ExifBlock(orientation);
        jpeg_write_marker(&c, JPEG_APP0 + 1, exif.data(), static_cast<unsigned>(exif.size()));
    }
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(
            const_cast<Pixel*>(picture.Row(static_cast<int>(c.next_scanline))));
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // The buffer from jpeg_mem_dest comes from malloc, so it is copied into the vector and then
    // released with free.
    Bytes bytes(out, out + size);
    std::free(out);
    return bytes;
}

// cmyk needs at least width × height × 4 bytes, and row k starts at k × width × 4. Each value is
// stored as 255 minus itself, which is Adobe's inverted convention.
Bytes MakeCmykJpeg(int width, int height, const std::vector<std::uint8_t>& cmyk) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = 4;
    c.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 4);
    while (c.next_scanline < c.image_height) {
        const std::size_t at = static_cast<std::size_t>(c.next_scanline) * row.size();
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<std::uint8_t>(255 - cmyk[at + i]);
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes bytes(out, out + size);
    std::free(out);
    return bytes;
}

namespace {
int WriteToVector(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}
// A GIF colour map holds a power of two entries, at least 2: 4 colours give 4 entries, 5 give 8,
// and the extra entries are black.
ColorMapObject* MakeMap(const std::vector<std::uint32_t>& colors) {
    int n = 2;
    while (n < static_cast<int>(colors.size())) n *= 2;
    ColorMapObject* map = GifMakeMapObject(n, nullptr);
    for (int i = 0; i < n; ++i) {
        const std::uint32_t c =
            i < static_cast<int>(colors.size()) ? colors[static_cast<std::size_t>(i)] : 0;
        map->Colors[i] = {static_cast<GifByteType>(c >> 16), static_cast<GifByteType>(c >> 8),
                          static_cast<GifByteType>(c)};
    }
    return map;
}
} // namespace

// GIF89 is set because the graphics control extension needs it; that extension is written before
// the image descriptor it applies to.
Bytes MakeGif(const GifLayout& layout) {
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteToVector, &error);
    if (!gif) throw std::runtime_error("EGifOpen failed");
    EGifSetGifVersion(gif, true);
    ColorMapObject* global = layout.GlobalMap ? MakeMap(layout.Colors) : nullptr;
    EGifPutScreenDesc(gif, layout.ScreenWidth, layout.ScreenHeight, 8, 0, global);
    if (layout.Transparent >= 0) {
        GraphicsControlBlock gcb{};
        gcb.TransparentColor = layout.Transparent;
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        GifByteType ext[4];
        const size_t len = EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext);
    }
    ColorMapObject* local = layout.LocalMap ? MakeMap(layout.Colors) : nullptr;
    EGifPutImageDesc(gif, layout.Left, layout.Top, layout.Width, layout.Height, layout.Interlace,
                     local);
    // When Indices is given it must hold Width × Height entries, row by row; when it is empty each
    // pixel gets (x + y) % 4.
    std::vector<GifPixelType> pixels(static_cast<std::size_t>(layout.Width) * layout.Height);
    for (int y = 0; y < layout.Height; ++y)
        for (int x = 0; x < layout.Width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * layout.Width + x;
            pixels[i] =
                layout.Indices.empty() ? static_cast<GifPixelType>((x + y) % 4) : layout.Indices[i];
        }
    // giflib expects interlaced rows in storage order.
    std::vector<int> rows;
    // The passes take every 8th row from 0, every 8th from 4, every 4th from 2 and every 2nd from
    // 1; for 9 rows that gives 0, 8, 4, 2, 6, 1, 3, 5, 7. The pixels vector stays in display
    // order.
    if (layout.Interlace) {
        const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        for (int p = 0; p < 4; ++p)
            for (int y = start[p]; y < layout.Height; y += step[p]) rows.push_back(y);
    } else {
        for (int y = 0; y < layout.Height; ++y) rows.push_back(y);
    }
    for (int y : rows)
        EGifPutLine(gif, pixels.data() + static_cast<std::size_t>(y) * layout.Width, layout.Width);
    EGifCloseFile(gif, &error);
    if (global) GifFreeMapObject(global);
    if (local) GifFreeMapObject(local);
    return out;
}

// The split is at width / 2 and height / 2, so an odd size makes the right or bottom part larger:
// width 5 puts columns 2 to 4 on the right.
Bitmap Quadrants(int width, int height) {
    Bitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool right = x >= width / 2, bottom = y >= height / 2;
            b.At(x, y) =
                !bottom ? (right ? 0xff00ff00u : 0xffff0000u) : (right ? 0xffffffffu : 0xff0000ffu);
        }
    return b;
}

TempFolder::TempFolder() {
    // mkdtemp fills in the X's in place and creates the folder so that only its owner can read it.
    char pattern[] = "/tmp/imagesaver-pictures-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // The error_code overload keeps the destructor from throwing when the removal fails.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string TempFolder::Write(const std::string& name, const Bytes& bytes) const {
    const std::string p = Path(name);
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return p;
}

// All four bytes are compared, the top one too, and the bound is inclusive: 0x10 against 0x28
// differ by 24 and pass at the default tolerance.
bool Near(Pixel a, Pixel b, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

} // namespace imagesaver::test
