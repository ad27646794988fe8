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

private:
    int& argc_;
    char** argv_;
};

} // namespace imagesaver
