// The desktop picture formats (Qt image plug-ins) on arbitrary bytes. The first byte picks the
// extension, so one corpus covers every plug-in the loader may hand a file to.

#include <QImageReader>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <string>

#include "pictures/PictureLoader.h"
#include "pictures/qt/QtPictureDecoder.h"

using namespace imagesaver;

namespace {
const char* const kExtensions[] = {".BMP", ".PNG", ".ICO",  ".PPM", ".PGM", ".PBM", ".XPM",
                                   ".XBM", ".TIF", ".WEBP", ".TGA", ".CUR", ".WBMP"};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = [] {
        // The plug-ins warn about every malformed header; the fuzzer's output is for findings.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        DesktopPictureDecoders();
        QImageReader::setAllocationLimit(64);
        return true;
    }();
    (void)registered;
    if (size < 1) return 0;
    const std::string extension = kExtensions[data[0] % (sizeof kExtensions / sizeof *kExtensions)];
    PictureLoadOptions options;
    options.MaxPixels = 4'000'000;
    options.Decoders = &DesktopPictureDecoders();
    try {
        DecodePictureData({data + 1, size - 1}, extension, options);
    } catch (const PictureError&) {
    }
    return 0;
}
