// Writes the fuzzers' seed corpora (fuzz/corpus/jpeg, gif, qtimage) with the tests' fixture
// makers: picture_seeds <fuzz/corpus folder>. Not a test; run by hand when the decoders change.

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "PictureTestFiles.h"

using namespace imagesaver;
using test::Bytes;

namespace {

// Creates the folder if it does not exist; a file with the same name is replaced.
void Write(const std::filesystem::path& folder, const std::string& name, const Bytes& bytes) {
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The selector byte comes first, followed by the file exactly as Qt wrote it in the given format.
Bytes Encode(const QImage& image, const char* format, std::uint8_t selector) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    Bytes b{selector};
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

} // namespace

int main(int argc, char** argv) {
    // Exactly one argument, the corpus root, is accepted; anything else prints the usage and exits
    // with 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: picture_seeds <fuzz/corpus folder>\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const Bitmap q = test::Quadrants(24, 16);
    Write(root / "jpeg", "baseline.jpg", test::MakeJpeg(q, 80));
    // The same JPEG with a zero byte after its end marker, giving a seed with trailing data.
    Write(root / "jpeg", "baseline-odd.jpg", [&] {
        Bytes b = test::MakeJpeg(q, 80);
        b.push_back(0);
        return b;
    }());
    Write(root / "jpeg", "progressive.jpg", test::MakeJpeg(q, 80, 0, true));
    Write(root / "jpeg", "exif-6.jpg", test::MakeJpeg(q, 80, 6));
    Write(root / "jpeg", "exif-7-progressive.jpg", test::MakeJpeg(q, 60, 7, true));

    test::GifLayout plain;
    Write(root / "gif", "plain.gif", test::MakeGif(plain));
    // A 5 × 9 frame at (3, 2) on a 9-row screen reaches past the screen's bottom edge; its 9
    // interlaced rows fill all four passes.
    test::GifLayout framed;
    framed.ScreenWidth = 10;
    framed.ScreenHeight = 9;
    framed.Left = 3;
    framed.Top = 2;
    framed.Width = 5;
    framed.Height = 9;
    framed.Interlace = true;
    framed.Transparent = 2;
    framed.GlobalMap = false;
    framed.LocalMap = true;
    Write(root / "gif", "interlaced-local-transparent.gif", test::MakeGif(framed));

    // QGuiApplication keeps a reference to argc, so qtArgc must live as long as app does; app is
    // created before any Qt encoding.
    int qtArgc = 1;
    char name[] = "picture_seeds";
    char* qtArgv[] = {name, nullptr};
    QGuiApplication app(qtArgc, qtArgv);
    // A translucent picture with one opaque pixel, so that formats with and without alpha both
    // have content to carry.
    QImage image(6, 5, QImage::Format_ARGB32);
    image.fill(QColor(200, 30, 60, 180));
    image.setPixelColor(2, 2, QColor(0, 0, 255, 255));
    // Selector bytes follow the fuzzer's extension table: 0 BMP, 1 PNG, 2 ICO, 3 PPM, 6 XPM.
    Write(root / "qtimage", "bmp", Encode(image.convertToFormat(QImage::Format_RGB32), "BMP", 0));
    Write(root / "qtimage", "png", Encode(image, "PNG", 1));
    Write(root / "qtimage", "ico", Encode(image, "ICO", 2));
    Write(root / "qtimage", "ppm", Encode(image, "PPM", 3));
    Write(root / "qtimage", "xpm", Encode(image, "XPM", 6));
    return 0;
}
