/*
 * Decides whether the saver can open a window. A non-X11 Qt platform or a set WAYLAND_DISPLAY is
 * taken as enough. X11 is checked with a real connection that is closed at once. When nothing is
 * reachable, the result is false, and the reason named goes to *why if the caller asked for it.
 */
#include "app/DisplayCheck.h"

#include <cstdlib>
#include <string_view>
#include <xcb/xcb.h>

namespace imagesaver {

namespace {

// An unset variable reads as empty, so unset and empty are treated alike.
std::string_view Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

} // namespace

bool DisplayAvailable(std::string* why) {
    const std::string_view platform = Environment("QT_QPA_PLATFORM");
    // A platform starting with xcb forces X11, and WAYLAND_DISPLAY is then ignored.
    const bool x11Only = platform.starts_with("xcb");
    // offscreen, vnc, wayland, eglfs, ...: the plug-in knows its own needs.
    if (!platform.empty() && !x11Only) return true;
    if (!x11Only && !Environment("WAYLAND_DISPLAY").empty()) return true;
    const std::string_view display = Environment("DISPLAY");
    if (display.empty()) {
        if (why)
            *why = x11Only ? "no display to show on: DISPLAY is not set"
                           : "no display to show on: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    // With a null name, xcb_connect uses DISPLAY itself; the connection is only tested, then
    // closed.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool reached = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (!reached && why)
        *why = "no display to show on: cannot open display " + std::string(display);
    return reached;
}

} // namespace imagesaver
