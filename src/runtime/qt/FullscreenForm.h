#pragma once

// The full-screen slideshow window: covers the monitors (or mirrors onto them), hides the
// cursor, runs the driver and the music, and ends on the configured input or on SIGTERM/SIGINT.

#include "runtime/ExitConditions.h"
#include "runtime/MusicPlayback.h"
#include "runtime/qt/ForeignWindow.h"
#include "runtime/qt/MultiScreenForm.h"
#include "runtime/qt/RunTavelscreen.h"
#include "runtime/qt/TerminationSignal.h"

#include <QTimer>
#include <QWidget>
#include <memory>
#include <vector>

namespace imagesaver {

class TFullscreenForm : public QWidget {
public:
    // music may be null (no music). daemonWindow: draw into that X11 window instead of the
    // screens (0: none).
    explicit TFullscreenForm(MusicPlayback* music = nullptr, std::uint32_t daemonWindow = 0);
    ~TFullscreenForm() override;

    // Lays the window out and shows it (the driver is created at the first showing).
    void ShowSaver();
    TRunTavelscreen* Slideshow() const { return slideshow_.get(); }
    const std::vector<std::unique_ptr<TMultiScreenForm>>& MirrorWindows() const { return mirrors_; }
    TExitConditions& ExitRules() { return exitRules_; }
    void RequestExit();
    void MouseTimerTimer() { exitRules_.ResetCredit(); }
    bool Closed() const { return closed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateMirrorWindows(const std::vector<QRect>& monitors);
    void FreeMirrorWindows(bool deferred);
    void SetCursorHidden(bool hidden);
    bool FirstSight(QEvent* event);

    MusicPlayback* music_;
    NoMusic noMusic_;
    std::uint32_t daemonWindow_;
    std::unique_ptr<ForeignWindow> host_;
    std::unique_ptr<TRunTavelscreen> slideshow_;
    std::vector<std::unique_ptr<TMultiScreenForm>> mirrors_;
    TExitConditions exitRules_;
    QTimer mouseTimer_;
    TerminationSignal signals_;
    bool cursorHidden_ = false;
    bool closed_ = false;
    // The last input event counted: the same event reaches the filter again on its way to the
    // parent widgets (and, for real X input, through the QWindow).
    int lastType_ = 0;
    quint64 lastTimestamp_ = 0;
    QPointF lastPosition_;
};

} // namespace imagesaver
