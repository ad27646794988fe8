#pragma once

// Caption fonts need a GUI application; the tool never shows a window, so it runs offscreen.

#include <QGuiApplication>

#include <memory>

namespace imagesaver::tool {

// The application that gives the tool its fonts, or nothing when one already runs.
inline std::unique_ptr<QGuiApplication> StartFonts() {
    if (QGuiApplication::instance()) return nullptr;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "imagesaver-tool";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace imagesaver::tool
