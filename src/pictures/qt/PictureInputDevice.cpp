/*
 * Adapts a PictureInput to a QIODevice: construction rewinds the input and opens the device
 * read-only, seeks move both positions together, and each read checks the cancel flag first.
 */
#include "pictures/qt/PictureInputDevice.h"

#include "pictures/PictureLoader.h"

namespace imagesaver {

PictureInputDevice::PictureInputDevice(PictureInput& input, const std::atomic<bool>* cancel)
    : input_(input), cancel_(cancel) {
    input_.Seek(0);
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool PictureInputDevice::seek(qint64 pos) {
    if (pos < 0 || !QIODevice::seek(pos)) return false;
    input_.Seek(static_cast<std::uint64_t>(pos));
    return true;
}

qint64 PictureInputDevice::readData(char* data, qint64 maxSize) {
    if (CancelRequested(cancel_)) {
        // Recorded so the caller can tell an abandoned load from a decode failure, since both
        // reach the plug-in as -1.
        cancelled_ = true;
        return -1;
    }
    if (maxSize <= 0) return 0;
    try {
        return static_cast<qint64>(input_.Read(data, static_cast<std::size_t>(maxSize)));
    } catch (const PictureError&) {
        return -1;
    }
}

} // namespace imagesaver
