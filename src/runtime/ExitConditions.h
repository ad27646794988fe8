#pragma once

// When input ends the full-screen show: "MouseMove", "MousePress", "KeyboardPress",
// "ShowCursor" and "OnlyEscKeyExit". Plain state, so the rules are tested without a display;
// the window feeds it each input event once.

#include "settings/Settings.h"

namespace imagesaver {

enum class TInputKind { KeyDown, MouseMove, LeftButtonDown, RightButtonDown, MiddleButtonDown };

struct ExitDecision {
    bool Exit = false;    // ask for the exit now
    bool Swallow = false; // the event goes no further (mouse clicks that end the show)
};

class TExitConditions {
public:
    static constexpr int kMouseMoveCredit = 6;
    static constexpr int kEscKey = 27;

    explicit TExitConditions(const TSettings& settings);

    // key: the virtual-key code (27 for Esc) of a key-down event; ignored for mouse events.
    ExitDecision Input(TInputKind kind, int key = 0);
    // Every second, and after an exit request the password refused.
    void ResetCredit() { credit_ = kMouseMoveCredit; }
    int Credit() const { return credit_; }

private:
    bool mouseMove_, mousePress_, keyboardPress_, showCursor_, onlyEsc_;
    int credit_ = kMouseMoveCredit;
};

} // namespace imagesaver
