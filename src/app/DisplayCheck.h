#pragma once

// Whether the saver has a display to open its windows on. Without one Qt's platform plug-in
// aborts the process with a core dump and a page of advice; the saver instead ends with one line
// that says what is missing.

#include <string>

namespace imagesaver {

// True when a window can be shown: a platform chosen through QT_QPA_PLATFORM that needs no
// server (offscreen, for example), a Wayland display, or an X server that accepts a connection.
// Otherwise false, with the reason in *why.
bool DisplayAvailable(std::string* why);

} // namespace imagesaver
