// The full-screen window's exit rules, fed as the window feeds them.

#include "runtime/ExitConditions.h"

#include <gtest/gtest.h>

namespace imagesaver {
namespace {

// The field order matches the brace lists in the cases: {mouseMove, mousePress, keyboardPress,
// showCursor, onlyEsc}. For example, {false, true, true, false, false} is the row named
// "defaults".
struct Config {
    bool mouseMove, mousePress, keyboardPress, showCursor, onlyEsc;
};

// Starts from default-constructed settings and overrides only the five fields that the exit rules
// read.
TSettings With(const Config& c) {
    TSettings s;
    s.MouseMove = c.mouseMove;
    s.MousePress = c.mousePress;
    s.KeyboardPress = c.keyboardPress;
    s.ShowCursor = c.showCursor;
    s.OnlyEscKeyExit = c.onlyEsc;
    return s;
}

TEST(ExitConditions, SingleEvents) {
    // Under defaults, only left and right clicks are swallowed. ShowCursor lets a key exit even
    // with the keyboard off and makes clicks ignored. With every flag off, a key still exits.
    struct Case {
        const char* name;
        Config config;
        TInputKind kind;
        int key;
        bool exit;
        bool swallow;
    } cases[] = {
        {"defaults: key", {false, true, true, false, false}, TInputKind::KeyDown, 65, true, false},
        {"defaults: left",
         {false, true, true, false, false},
         TInputKind::LeftButtonDown,
         0,
         true,
         true},
        {"defaults: right",
         {false, true, true, false, false},
         TInputKind::RightButtonDown,
         0,
         true,
         true},
        {"defaults: middle",
         {false, true, true, false, false},
         TInputKind::MiddleButtonDown,
         0,
         false,
         false},
        {"defaults: move",
         {false, true, true, false, false},
         TInputKind::MouseMove,
         0,
         false,
         false},
        {"keyboard off: key",
         {false, true, false, false, false},
         TInputKind::KeyDown,
         65,
         false,
         false},
        {"cursor: key though keyboard off",
         {false, true, false, true, false},
         TInputKind::KeyDown,
         65,
         true,
         false},
        {"cursor: click ignored",
         {true, true, true, true, false},
         TInputKind::LeftButtonDown,
         0,
         false,
         false},
        {"esc only: esc", {true, true, true, false, true}, TInputKind::KeyDown, 27, true, false},
        {"esc only: other key",
         {true, true, true, false, true},
         TInputKind::KeyDown,
         65,
         false,
         false},
        {"esc only: click",
         {true, true, true, false, true},
         TInputKind::LeftButtonDown,
         0,
         false,
         false},
        {"all off: key", {false, false, false, false, false}, TInputKind::KeyDown, 65, true, false},
        {"all off: click",
         {false, false, false, false, false},
         TInputKind::LeftButtonDown,
         0,
         false,
         false},
        {"move only: key",
         {true, false, false, false, false},
         TInputKind::KeyDown,
         65,
         false,
         false},
        {"press off: click",
         {false, false, true, false, false},
         TInputKind::RightButtonDown,
         0,
         false,
         false},
    };
    // A fresh TExitConditions for each case keeps move credit from carrying over between rows.
    for (const Case& c : cases) {
        TExitConditions rules(With(c.config));
        // Key 27 is used in the Esc row and 65 stands for any other key; for mouse events the key
        // is 0.
        const ExitDecision d = rules.Input(c.kind, c.key);
        EXPECT_EQ(d.Exit, c.exit) << c.name;
        EXPECT_EQ(d.Swallow, c.swallow) << c.name;
    }
}

// With MouseMove on, six moves in one period are tolerated and the seventh ends the saver.
TEST(ExitConditions, SeventhMoveInAPeriodEnds) {
    TExitConditions rules(With({true, true, true, false, false}));
    // ASSERT stops at the first early exit, and k shows which move caused it.
    for (int k = 0; k < 6; ++k) ASSERT_FALSE(rules.Input(TInputKind::MouseMove).Exit) << k;
    EXPECT_TRUE(rules.Input(TInputKind::MouseMove).Exit);
}

TEST(ExitConditions, ResetGivesSixMoreMoves) {
    TExitConditions rules(With({true, true, true, false, false}));
    for (int period = 0; period < 3; ++period) {
        for (int k = 0; k < 6; ++k) ASSERT_FALSE(rules.Input(TInputKind::MouseMove).Exit);
        // Resetting after each group of six lets 18 moves pass; without the resets, the seventh
        // would exit.
        rules.ResetCredit();
    }
    // After the final reset the credit is back at its full value.
    EXPECT_EQ(rules.Credit(), TExitConditions::kMouseMoveCredit);
}

// With ShowCursor on, moves are ignored, so 20 of them neither exit nor use up credit.
TEST(ExitConditions, MovesIgnoredLeaveCreditAlone) {
    TExitConditions rules(With({true, true, true, true, false}));
    for (int k = 0; k < 20; ++k) ASSERT_FALSE(rules.Input(TInputKind::MouseMove).Exit);
    EXPECT_EQ(rules.Credit(), TExitConditions::kMouseMoveCredit);
}

} // namespace
} // namespace imagesaver
