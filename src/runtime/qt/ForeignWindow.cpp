/*
 * Follows an X11 window owned by another program through a private xcb connection. The constructor
 * subscribes to the window's structure events and reads its size. A socket notifier on the
 * connection's descriptor then runs ReadEvents, which reports size changes and the window's
 * destruction through the callbacks. Embed reparents a widget's native window under the host. Fit
 * and Show resize and map that widget on the private connection and flush at once.
 */
#include "runtime/qt/ForeignWindow.h"

#include <QWidget>
#include <QWindow>
#include <QtMath>
#include <cstdlib>
#include <xcb/xcb.h>

namespace imagesaver {

namespace {

// The host's size is in device pixels; a widget's geometry is logical.
QRect LogicalGeometry(const QWidget& widget, QSize device) {
    // Rounding up keeps the widget from falling short of the host: 1001 device pixels at ratio 2
    // give 501 logical pixels.
    const qreal ratio = widget.devicePixelRatioF();
    return QRect(0, 0, qCeil(device.width() / ratio), qCeil(device.height() / ratio));
}

} // namespace

ForeignWindow::ForeignWindow(std::uint32_t windowId) : id_(windowId) {
    // Without a window id or an X display nothing is connected, so Valid() stays false and Fit and
    // Show send no xcb requests.
    if (windowId == 0 || std::getenv("DISPLAY") == nullptr) return;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    connection_ = c;
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // Subscribing before the geometry is read means a resize that happens after the read still
    // arrives as an event.
    xcb_change_window_attributes(c, id_, XCB_CW_EVENT_MASK, &mask);
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, id_), nullptr);
    // A null reply means the window does not exist; size_ then stays invalid and Valid() is false.
    if (g) {
        size_ = QSize(g->width, g->height);
        std::free(g);
    }
    xcb_flush(c);
    notifier_ =
        std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &ForeignWindow::ReadEvents);
}

ForeignWindow::~ForeignWindow() {
    notifier_.reset();
    if (connection_) xcb_disconnect(connection_);
}

void ForeignWindow::ReadEvents() {
    while (xcb_generic_event_t* e = xcb_poll_for_event(connection_)) {
        // The top bit marks events sent by another client; masking it lets those count like events
        // from the server.
        const auto type = e->response_type & 0x7f;
        if (type == XCB_CONFIGURE_NOTIFY) {
            const auto* ce = reinterpret_cast<xcb_configure_notify_event_t*>(e);
            // Only a real size change is reported, so moves and restacking at the same size stay
            // silent.
            if (ce->window == id_ && QSize(ce->width, ce->height) != size_) {
                size_ = QSize(ce->width, ce->height);
                if (OnResize) OnResize(size_);
            }
        } else if (type == XCB_DESTROY_NOTIFY) {
            const auto* de = reinterpret_cast<xcb_destroy_notify_event_t*>(e);
            if (de->window == id_ && OnDestroyed) {
                // The event is freed before the callback and the loop is left at once, so nothing
                // here runs after OnDestroyed.
                std::free(e);
                OnDestroyed();
                return;
            }
        }
        std::free(e);
    }
    if (xcb_connection_has_error(connection_) && OnDestroyed) OnDestroyed(); // X server gone
}

bool ForeignWindow::Embed(QWidget& widget) {
    QWindow* host = QWindow::fromWinId(static_cast<WId>(id_));
    if (!host) return false;
    widget.setWindowFlags(Qt::FramelessWindowHint);
    widget.setAttribute(Qt::WA_NativeWindow);
    widget.createWinId();
    if (!widget.windowHandle()) return false;
    widget.windowHandle()->setParent(host);
    widget.setGeometry(LogicalGeometry(widget, size_));
    return true;
}

void ForeignWindow::Fit(QWidget& widget) {
    widget.setGeometry(LogicalGeometry(widget, size_));
    if (!connection_) return;
    // The order is x, y, width, height, as the mask bits require; the size stays in device pixels,
    // which X expects.
    const uint32_t values[] = {0, 0, static_cast<uint32_t>(size_.width()),
                               static_cast<uint32_t>(size_.height())};
    xcb_configure_window(connection_, static_cast<xcb_window_t>(widget.winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(connection_);
}

void ForeignWindow::Show(QWidget& widget) {
    widget.show();
    // The native window gets the host's size before it is mapped below.
    Fit(widget);
    if (!connection_) return;
    xcb_map_window(connection_, static_cast<xcb_window_t>(widget.winId()));
    xcb_flush(connection_);
}

std::uint32_t ScreenSaverDaemonWindow() {
    const char* text = std::getenv("XSCREENSAVER_WINDOW");
    if (!text || !*text) return 0;
    char* end = nullptr;
    // Base 0 accepts decimal, 0x hexadecimal and leading-zero octal; trailing blanks are skipped,
    // any other trailing text or a value above 32 bits gives 0.
    const unsigned long id = std::strtoul(text, &end, 0);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    if (!end || *end != '\0' || id > 0xffffffffUL) return 0;
    return static_cast<std::uint32_t>(id);
}

} // namespace imagesaver
