/*
 * Makes hostile inputs on the spot: flat JPEGs of any size through libjpeg, byte edits of finished
 * JPEGs (a repeated last scan, a cut, a forged frame size), a one-colour PNG through Qt, a BMP
 * header by hand, and one-colour GIFs through giflib. RepeatLastScan expects a file that ends with
 * its end-of-image marker, as libjpeg writes it. JpegClaiming patches MakeLargeJpeg's own output.
 */
#include "HostileFiles.h"

#include "PictureTestFiles.h"

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <gif_lib.h>
#include <jpeglib.h>
#include <stdexcept>

namespace imagesaver::test {

// One row of 0x80 bytes is reused for every scanline, so memory use stays at one row whatever the
// height.
Bytes MakeLargeJpeg(const LargeJpeg& layout) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = static_cast<JDIMENSION>(layout.Width);
    c.image_height = static_cast<JDIMENSION>(layout.Height);
    c.input_components = layout.Cmyk ? 4 : 3;
    c.in_color_space = layout.Cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    if (layout.Progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    if (layout.Orientation) {
        const Bytes exif = ExifBlock(layout.Orientation);
        jpeg_write_marker(&c, JPEG_APP0 + 1, exif.data(), static_cast<unsigned>(exif.size()));
    }
    std::vector<unsigned char> row(static_cast<std::size_t>(layout.Width) * c.input_components,
                                   0x80);
    JSAMPROW rows[1] = {row.data()};
    while (c.next_scanline < c.image_height) jpeg_write_scanlines(&c, rows, 1);
    jpeg_finish_compress(&c);
    Bytes bytes(out, out + size);
    jpeg_destroy_compress(&c);
    std::free(out);
    return bytes;
}

// Keeps everything before the end marker, then appends the bytes from the last FF DA up to that
// marker copies times, and closes with FF D9. For example, copies 600 leaves the scan in the file
// 601 times. The last two input bytes are taken as the end marker without a check.
Bytes RepeatLastScan(const Bytes& jpeg, int copies) {
    // Inside coded data every 0xFF is followed by 0x00 or a restart marker, so FF DA is a
    // start of scan wherever it appears.
    std::size_t sos = std::string::npos;
    for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) sos = i;
    if (sos == std::string::npos || jpeg.size() < 2) throw std::runtime_error("no scan");
    const std::size_t eoi = jpeg.size() - 2;
    Bytes out(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(eoi));
    for (int k = 0; k < copies; ++k)
        out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(sos),
                   jpeg.begin() + static_cast<std::ptrdiff_t>(eoi));
    out.push_back(0xFF);
    out.push_back(0xD9);
    return out;
}

Bytes Truncated(const Bytes& file, bool eoi) {
    // The cut is at size / 2 rounded down, so a 7-byte file keeps 3 bytes; the appended FF D9
    // makes the cut file look properly ended.
    Bytes out(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(file.size() / 2));
    if (eoi) {
        out.push_back(0xFF);
        out.push_back(0xD9);
    }
    return out;
}

// In an SOF0 or SOF2 header, after FF, the marker, two length bytes and a precision byte, come
// height and width as big-endian 16-bit values at offsets 5 to 8. Only the first such header is
// patched, and values keep only their low 16 bits; if none is found the 16 × 16 file is returned
// unchanged.
Bytes JpegClaiming(int width, int height) {
    Bytes b = MakeLargeJpeg({16, 16});
    for (std::size_t i = 0; i + 8 < b.size(); ++i) {
        if (b[i] == 0xFF && (b[i + 1] == 0xC0 || b[i + 1] == 0xC2)) {
            b[i + 5] = static_cast<std::uint8_t>(height >> 8);
            b[i + 6] = static_cast<std::uint8_t>(height);
            b[i + 7] = static_cast<std::uint8_t>(width >> 8);
            b[i + 8] = static_cast<std::uint8_t>(width);
            break;
        }
    }
    return b;
}

// One bit per pixel and every pixel index 1, so all rows are the same and compress well; a failed
// save throws.
Bytes MakeMonoPng(int width, int height) {
    QImage image(width, height, QImage::Format_Mono);
    image.fill(1);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG", 0)) throw std::runtime_error("cannot write PNG");
    return Bytes(data.begin(), data.end());
}

// 54 bytes of file and info headers, then 16 bytes of pixels, while at 24 bits per pixel a single
// 30000-wide row needs 90000 bytes. The fields are little-endian: size at 2, pixel offset at 10,
// header size at 14, width at 18, height at 22.
Bytes BmpClaiming(int width, int height) {
    Bytes b(54 + 16, 0);
    auto put32 = [&b](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<std::uint32_t>(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    b[26] = 1;  // planes
    b[28] = 24; // bits per pixel
    return b;
}

namespace {

int WriteToBytes(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// A two-colour global map with colour resolution 1; the image sits at (0, 0) with no local map,
// every pixel is index 1, and one line buffer is reused for all rows.
Bytes Gif(int screenW, int screenH, int width, int height) {
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteToBytes, &error);
    if (!gif) throw std::runtime_error("cannot write GIF");
    GifColorType colours[2] = {{0, 0, 0}, {255, 255, 255}};
    ColorMapObject* map = GifMakeMapObject(2, colours);
    EGifPutScreenDesc(gif, screenW, screenH, 1, 0, map);
    EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
    std::vector<GifPixelType> line(static_cast<std::size_t>(width), 1);
    for (int y = 0; y < height; ++y) EGifPutLine(gif, line.data(), width);
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

} // namespace

Bytes MakeFlatGif(int width, int height) {
    return Gif(width, height, width, height);
}
// GIF screen fields are 16-bit, so 65535 is the largest size the screen can claim.
Bytes GifScreenClaiming(int width, int height) {
    return Gif(width, height, 1, 1);
}

} // namespace imagesaver::test
