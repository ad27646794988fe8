#pragma once

// A PictureInput as a QIODevice, so Qt's plug-ins read the file as they go, and a load can be
// abandoned: once the cancel flag is set, reads fail and the plug-in gives up.

#include "pictures/PictureInput.h"

#include <QIODevice>
#include <atomic>

namespace imagesaver {

class PictureInputDevice : public QIODevice {
public:
    PictureInputDevice(PictureInput& input, const std::atomic<bool>* cancel);

    bool isSequential() const override { return false; }
    qint64 size() const override { return static_cast<qint64>(input_.Size()); }
    bool seek(qint64 pos) override;
    bool Cancelled() const { return cancelled_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    PictureInput& input_;
    const std::atomic<bool>* cancel_;
    bool cancelled_ = false;
};

} // namespace imagesaver
