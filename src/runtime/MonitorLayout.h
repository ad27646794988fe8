#pragma once

// Where the full-screen window goes on a desk of several monitors, and which monitors get a
// mirror window ("ImageSameMonitor").

#include "platform/Rect.h"

#include <vector>

namespace imagesaver {

struct MonitorLayout {
    TRect Main;                 // the full-screen window's geometry
    std::vector<TRect> Mirrors; // one mirror window per further monitor, in list order
};

// monitors[0] holds the full-screen window (the primary one). On: the window fills monitor 0
// and every other monitor gets a mirror. Off with several monitors: one window over the
// bounding box of all monitors, wherever the primary sits among them (desk space no monitor
// shows is covered too, unseen). No monitors: an empty rectangle and no mirrors.
MonitorLayout LayOutMonitors(const std::vector<TRect>& monitors, bool imageSameMonitor);

} // namespace imagesaver
