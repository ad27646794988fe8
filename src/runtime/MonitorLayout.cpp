#include "runtime/MonitorLayout.h"

#include <algorithm>

namespace imagesaver {

MonitorLayout LayOutMonitors(const std::vector<TRect>& monitors, bool imageSameMonitor) {
    MonitorLayout layout;
    if (monitors.empty()) return layout;
    const TRect& primary = monitors.front();
    if (monitors.size() == 1 || imageSameMonitor) {
        layout.Main = primary;
        layout.Mirrors.assign(monitors.begin() + 1, monitors.end());
        return layout;
    }
    // The bounding box, not a strip from the primary's corner: monitors left of or above the
    // primary one, or taller than it, are covered too.
    TRect box = primary;
    for (const TRect& m : monitors) {
        box.Left = std::min(box.Left, m.Left);
        box.Top = std::min(box.Top, m.Top);
        box.Right = std::max(box.Right, m.Right);
        box.Bottom = std::max(box.Bottom, m.Bottom);
    }
    // The window system takes 16-bit sizes.
    box.Right = std::min(box.Right, box.Left + 65535);
    box.Bottom = std::min(box.Bottom, box.Top + 65535);
    layout.Main = box;
    return layout;
}

} // namespace imagesaver
