#pragma once

// What this run of the saver does, as the command line tells it, and the process-wide start-up
// state that the windows read later.
//
// The rules come from the screen-saver protocol of the system the settings files are made for:
// the first argument is a switch whose first character ("/" or "-", but any character will do)
// is dropped and whose next letter chooses the mode; "/p N" and "/a N" carry a window.
//
// On that system a single command-line string is split into arguments at blanks, with a
// double-quoted stretch keeping its blanks and losing its quotes. On Linux the caller (the shell,
// a screen-saver daemon) has already split the command line into argv, so ParseCommandLine takes
// the arguments as they are and does no splitting of its own.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace imagesaver {

enum TRunMode { rmSettings, rmFullScreen, rmPreview, rmChangePassword };

// An X11 window id; 0 means no window.
using WindowId = std::uint32_t;

// The window in front when a full-screen run starts. The front end supplies it; on Linux it may
// always give 0.
using ForegroundWindowQuery = std::function<WindowId()>;

struct TStartupState {
    TRunMode RunMode = rmSettings;
    WindowId ParentWindow = 0;
    WindowId ForegroundWindowAtStart = 0;
    bool operator==(const TStartupState&) const = default;
};

// Process-wide, written once by ParseCommandLine before anything else runs, read-only afterwards.
extern TRunMode RunMode;
extern WindowId ParentWindow;
extern WindowId ForegroundWindowAtStart;

// The window argument of "/p" and "/a": a signed 32-bit integer in decimal, or hexadecimal after
// a leading "$" or "0x" (leading blanks and a sign allowed, as the platform's integer reader
// allows them).
// The value is kept as its 32-bit pattern. Anything else, or a value outside 32 bits, gives 0.
WindowId ParseWindowArgument(std::string_view text);

// Interprets args (the arguments after the program name). A first argument of a single character
// (or an empty one) has no letter after the dropped switch character; it asks for no settings,
// preview or password change, so it runs the show full screen, as every other unknown letter does.
// The foreground window is asked for only when the mode is rmFullScreen.
TStartupState InterpretCommandLine(std::span<const std::string> args,
                                   const ForegroundWindowQuery& foregroundWindow = {});

// InterpretCommandLine, stored into the process-wide RunMode, ParentWindow and
// ForegroundWindowAtStart.
void ParseCommandLine(std::span<const std::string> args,
                      const ForegroundWindowQuery& foregroundWindow = {});

// "rmFullScreen", ...: for reports and the tool.
std::string_view RunModeName(TRunMode mode);

} // namespace imagesaver
