#pragma once

// Ending the process at once, for a window whose event loop no longer ends by itself (inside a
// screen-saver daemon's window or reparented into a foreign window). Library code never ends
// the process itself: the application installs what ending means (src/app); until it does, the
// request only asks the event loop to exit.

namespace imagesaver {

using ProcessEndFunction = void (*)();

void SetProcessEnd(ProcessEndFunction end);

// Runs the installed function (which does not return), else asks the event loop to exit.
void EndProcess();

} // namespace imagesaver
