/*
 * Checks how InterpretCommandLine turns arguments into a TStartupState of run mode, window
 * argument and foreground window, and how ParseCommandLine copies that state into the process-wide
 * RunMode, ParentWindow and ForegroundWindowAtStart. The cases show that the first character of
 * the first argument is dropped whatever it is, and the next character is upper-cased only within
 * a..z. C gives settings, and P or A give preview or password change but fall back to settings
 * without a second argument. Anything else runs the show. ParseWindowArgument is checked on its
 * own for decimal and hex forms.
 */
#include "startup/RunMode.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace imagesaver {
namespace {

// A value the query returns so a case can show whether the foreground window was asked for; only
// full-screen cases expect it.
constexpr WindowId kFront = 77;

struct CommandLineCase {
    std::vector<std::string> args;
    TStartupState expected;
};

class CommandLine : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, GivesTheRunMode) {
    const auto& c = GetParam();
    EXPECT_EQ(InterpretCommandLine(c.args, [] { return kFront; }), c.expected);
}

// Expected values are {mode, window argument, foreground window}. "/p:1234" gives settings because
// the window must be a separate argument, while an unparsable "abc" still selects the mode, with
// window 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    testing::Values(CommandLineCase{{}, {rmSettings, 0, 0}},
                    CommandLineCase{{"/s"}, {rmFullScreen, 0, kFront}},
                    CommandLineCase{{"/S"}, {rmFullScreen, 0, kFront}},
                    CommandLineCase{{"-s"}, {rmFullScreen, 0, kFront}},
                    CommandLineCase{{"xs"}, {rmFullScreen, 0, kFront}},
                    CommandLineCase{{"/x"}, {rmFullScreen, 0, kFront}},
                    // a screen-saver daemon's "-root" has no A, C or P after the switch
                    CommandLineCase{{"-root"}, {rmFullScreen, 0, kFront}},
                    CommandLineCase{{"/s", "1234"}, {rmFullScreen, 0, kFront}},
                    CommandLineCase{{"/c"}, {rmSettings, 0, 0}},
                    CommandLineCase{{"/C:1234"}, {rmSettings, 0, 0}},
                    CommandLineCase{{"/c", "1234"}, {rmSettings, 0, 0}},
                    CommandLineCase{{"/p"}, {rmSettings, 0, 0}},
                    CommandLineCase{{"/p:1234"}, {rmSettings, 0, 0}},
                    CommandLineCase{{"/p", "1234"}, {rmPreview, 1234, 0}},
                    CommandLineCase{{"-P", "$4d2"}, {rmPreview, 1234, 0}},
                    CommandLineCase{{"/p", "0x4d2"}, {rmPreview, 1234, 0}},
                    CommandLineCase{{"/p", "abc"}, {rmPreview, 0, 0}},
                    CommandLineCase{{"/p", "1234", "extra"}, {rmPreview, 1234, 0}},
                    CommandLineCase{{"/a"}, {rmSettings, 0, 0}},
                    CommandLineCase{{"/a", "0"}, {rmChangePassword, 0, 0}},
                    CommandLineCase{{"/a", "abc"}, {rmChangePassword, 0, 0}},
                    CommandLineCase{{"/A", "1234"}, {rmChangePassword, 1234, 0}},
                    // the switch character is dropped whatever it is, even a letter
                    CommandLineCase{{"pp", "5"}, {rmPreview, 5, 0}},
                    // letters outside a..z are not upper-cased: "ä" and friends are other letters
                    CommandLineCase{{"/\xe1", "5"}, {rmFullScreen, 0, kFront}},
                    // one character or none: no letter after the switch, so the show runs
                    CommandLineCase{{"/"}, {rmFullScreen, 0, kFront}},
                    CommandLineCase{{"c"}, {rmFullScreen, 0, kFront}},
                    CommandLineCase{{"p", "1234"}, {rmFullScreen, 0, kFront}},
                    CommandLineCase{{""}, {rmFullScreen, 0, kFront}}));

TEST(CommandLine, AsksForTheForegroundWindowOnlyForTheShow) {
    int asked = 0;
    // Counts the calls so the test can show the query runs only for the show.
    const auto query = [&asked] {
        ++asked;
        return WindowId{9};
    };
    for (const auto& args :
         std::vector<std::vector<std::string>>{{}, {"/c"}, {"/p", "1"}, {"/a", "1"}, {"/p"}}) {
        InterpretCommandLine(args, query);
    }
    EXPECT_EQ(asked, 0);
    const std::vector<std::string> show{"/s"};
    EXPECT_EQ(InterpretCommandLine(show, query).ForegroundWindowAtStart, 9u);
    EXPECT_EQ(asked, 1);
    // Without a query (no window system to ask) the window is simply unknown.
    EXPECT_EQ(InterpretCommandLine(show).ForegroundWindowAtStart, 0u);
}

TEST(CommandLine, ParseCommandLineStoresTheProcessWideState) {
    const std::vector<std::string> args{"/p", "42"};
    // ParseCommandLine writes globals, so the second call with no arguments checks that they are
    // overwritten and not kept.
    ParseCommandLine(args);
    EXPECT_EQ(RunMode, rmPreview);
    EXPECT_EQ(ParentWindow, 42u);
    EXPECT_EQ(ForegroundWindowAtStart, 0u);
    ParseCommandLine({});
    EXPECT_EQ(RunMode, rmSettings);
    EXPECT_EQ(ParentWindow, 0u);
}

struct WindowCase {
    const char* text;
    WindowId expected;
};

class WindowArgument : public testing::TestWithParam<WindowCase> {};

// The text is read as a signed 32-bit value and its bit pattern is stored unsigned, so -1 becomes
// 0xFFFFFFFF.
TEST_P(WindowArgument, ParsesAsASigned32BitInteger) {
    EXPECT_EQ(ParseWindowArgument(GetParam().text), GetParam().expected) << GetParam().text;
}

// Decimal takes leading spaces and a plus sign but no trailing text, and any value beyond the
// 32-bit signed range gives 0. $ or 0x starts hex, which may use all 32 bits and carry leading
// zeros. A minus before $ negates, so -$10 gives 0xFFFFFFF0.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowArgument,
    testing::Values(WindowCase{"1234", 1234}, WindowCase{"0", 0}, WindowCase{"+17", 17},
                    WindowCase{"  17", 17}, WindowCase{"0012", 12},
                    WindowCase{"2147483647", 0x7FFFFFFF},
                    // negative values keep their 32-bit pattern
                    WindowCase{"-1", 0xFFFFFFFF}, WindowCase{"-2147483648", 0x80000000},
                    WindowCase{"2147483648", 0}, WindowCase{"-2147483649", 0},
                    WindowCase{"99999999999999999999999999", 0}, WindowCase{"$1a2B", 0x1A2B},
                    WindowCase{"$FFFFFFFF", 0xFFFFFFFF}, WindowCase{"$00000000000000FF", 0xFF},
                    WindowCase{"$100000000", 0}, WindowCase{"-$10", 0xFFFFFFF0},
                    // window ids as xwininfo and xdotool print them
                    WindowCase{"0x200000", 0x200000}, WindowCase{"0X1a", 0x1A},
                    WindowCase{"0xffffffff", 0xFFFFFFFF}, WindowCase{"0x100000000", 0},
                    WindowCase{"0x", 0}, WindowCase{"0x$1", 0}, WindowCase{"$0x1", 0},
                    // not numbers
                    WindowCase{"", 0}, WindowCase{"$", 0}, WindowCase{"-", 0}, WindowCase{"abc", 0},
                    WindowCase{"12abc", 0}, WindowCase{"12 ", 0}, WindowCase{"0x1G", 0},
                    WindowCase{"1.5", 0}, WindowCase{"$G1", 0}, WindowCase{"\xef\xbc\x91", 0}));

} // namespace
} // namespace imagesaver
