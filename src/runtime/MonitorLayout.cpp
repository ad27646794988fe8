#include "runtime/MonitorLayout.h"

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
    long long width = 0;
    for (const TRect& m : monitors) width += m.Right - m.Left;
    const int clamped = width > 65535 ? 65535 : static_cast<int>(width);
    layout.Main = {primary.Left, primary.Top, primary.Left + clamped, primary.Bottom};
    return layout;
}

} // namespace imagesaver
