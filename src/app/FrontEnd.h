#pragma once

// The saver's windows as the entry sequence sees them.

#include "startup/EntrySequence.h"

namespace imagesaver {

class QtFrontEnd : public SaverFrontEnd {
public:
    QtFrontEnd(int& argc, char** argv) : argc_(argc), argv_(argv) {}
    WindowId ForegroundWindow() override;
    void RunMainWindow(TMainWindow window) override;
    void SetForegroundWindow(WindowId window) override;
    // The process's exit code: 0, or 1 when no window could be opened for want of a display.
    int ExitCode() const { return exitCode_; }

private:
    int exitCode_ = 0;
    int& argc_;
    char** argv_;
};

} // namespace imagesaver
