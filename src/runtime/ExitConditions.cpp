#include "runtime/ExitConditions.h"

namespace imagesaver {

TExitConditions::TExitConditions(const TSettings& s)
    : mouseMove_(s.MouseMove), mousePress_(s.MousePress), keyboardPress_(s.KeyboardPress),
      showCursor_(s.ShowCursor), onlyEsc_(s.OnlyEscKeyExit) {
}

ExitDecision TExitConditions::Input(TInputKind kind, int key) {
    // With a visible cursor, or Esc as the only way out, the mouse is free to use.
    const bool mouseIgnored = showCursor_ || onlyEsc_;
    switch (kind) {
    case TInputKind::KeyDown:
        if (onlyEsc_) return {key == kEscKey, false};
        // With no condition at all configured a key still ends the show: never a saver that
        // cannot be left.
        return {showCursor_ || keyboardPress_ || (!mouseMove_ && !mousePress_), false};
    case TInputKind::MouseMove:
        if (mouseIgnored || !mouseMove_) return {};
        if (credit_ > 0) {
            --credit_;
            return {};
        }
        return {true, false};
    case TInputKind::LeftButtonDown:
    case TInputKind::RightButtonDown:
        if (mouseIgnored || !mousePress_) return {};
        return {true, true};
    case TInputKind::MiddleButtonDown: return {};
    }
    return {};
}

} // namespace imagesaver
