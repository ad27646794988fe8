/*
 * Turns the saver's arguments into a run mode, a parent window and, for full-screen runs, the
 * window in front. InterpretCommandLine builds this as a plain value, and ParseCommandLine copies
 * it into the process-wide globals. Window arguments go through ParseWindowArgument, which reads
 * decimal or hexadecimal text and gives 0 for anything it cannot read.
 */
#include "startup/RunMode.h"

#include "platform/TextUtilities.h"

#include <limits>

namespace imagesaver {

// These defaults match a default TStartupState, so before ParseCommandLine the run looks like a
// settings run with no windows.
TRunMode RunMode = rmSettings;
WindowId ParentWindow = 0;
WindowId ForegroundWindowAtStart = 0;

WindowId ParseWindowArgument(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    // Only the sign is remembered: the magnitude is accumulated as a positive number and negated
    // at the end.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // "$" as the settings files' platform writes hexadecimal; "0x" as xwininfo and xdotool
    // print window ids.
    bool hex = false;
    if (i < text.size() && text[i] == '$') {
        hex = true;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // Empty text, blanks alone, or a bare sign or prefix with no digits gives 0.
    if (i == text.size()) return 0;

    // Accumulate in 64 bits and stop as soon as the value leaves the 32-bit range, so arbitrarily
    // long digit strings cannot overflow.
    const std::int64_t limit =
        hex ? 0xFFFF'FFFFLL
            : (negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                        : std::numeric_limits<std::int32_t>::max());
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit =
            hex ? HexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
        if (digit < 0) return 0;
        value = value * (hex ? 16 : 10) + digit;
        // "-2147483648" reaches 2147483648, equal to the negative limit, so it passes;
        // "2147483648" without a sign exceeds the positive limit and gives 0.
        if (value > limit) return 0;
    }
    if (negative) value = -value;
    // The conversion to 32 bits is modular, so -1 becomes 0xFFFFFFFF and "$FFFFFFFF" stays
    // 0xFFFFFFFF.
    return static_cast<WindowId>(static_cast<std::uint32_t>(value));
}

TStartupState InterpretCommandLine(std::span<const std::string> args,
                                   const ForegroundWindowQuery& foregroundWindow) {
    TStartupState state;
    if (args.empty()) return state;
    // The switch character is dropped whatever it is; what follows it decides.
    const std::string& first = args[0];
    // "/s" gives 'S' and falls to the default; "/" or "" gives '\0' and also runs full screen.
    const char letter = first.size() >= 2 ? AsciiUpper(first[1]) : '\0';
    const bool hasWindowArgument = args.size() >= 2;
    switch (letter) {
    case 'A':
        // "/a" without a window argument leaves the default rmSettings; "/p" does the same below.
        if (hasWindowArgument) {
            state.RunMode = rmChangePassword;
            state.ParentWindow = ParseWindowArgument(args[1]);
        }
        break;
    case 'C': state.RunMode = rmSettings; break;
    case 'P':
        if (hasWindowArgument) {
            state.RunMode = rmPreview;
            state.ParentWindow = ParseWindowArgument(args[1]);
        }
        break;
    default:
        state.RunMode = rmFullScreen;
        // An empty query leaves ForegroundWindowAtStart at 0.
        if (foregroundWindow) state.ForegroundWindowAtStart = foregroundWindow();
        break;
    }
    return state;
}

void ParseCommandLine(std::span<const std::string> args,
                      const ForegroundWindowQuery& foregroundWindow) {
    const TStartupState state = InterpretCommandLine(args, foregroundWindow);
    RunMode = state.RunMode;
    ParentWindow = state.ParentWindow;
    ForegroundWindowAtStart = state.ForegroundWindowAtStart;
}

std::string_view RunModeName(TRunMode mode) {
    switch (mode) {
    case rmSettings: return "rmSettings";
    case rmFullScreen: return "rmFullScreen";
    case rmPreview: return "rmPreview";
    case rmChangePassword: return "rmChangePassword";
    }
    return "?";
}

} // namespace imagesaver
