#include "runtime/qt/ProcessEnd.h"

#include <QCoreApplication>

namespace imagesaver {

namespace {
// Set once by the application at start, before any window exists.
ProcessEndFunction installed = nullptr;
} // namespace

void SetProcessEnd(ProcessEndFunction end) {
    installed = end;
}

void EndProcess() {
    if (installed) installed();
    QCoreApplication::exit(0);
}

} // namespace imagesaver
