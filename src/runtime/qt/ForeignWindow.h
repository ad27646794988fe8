#pragma once

// A window of another program that the saver draws into: the preview area given after "/p", or
// the screen-saver daemon's window (XSCREENSAVER_WINDOW). Its size and its end are read through
// an xcb connection of our own, since Qt does not report them for a foreign window.

#include <QObject>
#include <QSize>
#include <QSocketNotifier>
#include <cstdint>
#include <functional>
#include <memory>

class QWidget;
struct xcb_connection_t;

namespace imagesaver {

class ForeignWindow : public QObject {
public:
    // Connects to the X server named by DISPLAY; Valid() is false without one or when the window
    // does not exist.
    explicit ForeignWindow(std::uint32_t windowId);
    ~ForeignWindow() override;

    bool Valid() const { return connection_ != nullptr && size_.isValid(); }
    QSize Size() const { return size_; }
    // Makes widget a child of the foreign window (native window, reparented). False when Qt
    // cannot reach it (no X11 platform).
    bool Embed(QWidget& widget);
    // Shows an embedded widget. The map and the host's size are also sent on our own connection,
    // so they do not wait on when Qt flushes its requests for a window with a foreign parent.
    void Show(QWidget& widget);
    // Gives an embedded widget the host's size (after a resize of the host).
    void Fit(QWidget& widget);

    std::function<void(QSize)> OnResize;
    std::function<void()> OnDestroyed;

private:
    void ReadEvents();

    std::uint32_t id_;
    xcb_connection_t* connection_ = nullptr;
    QSize size_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

// The window id in XSCREENSAVER_WINDOW (decimal or 0x hexadecimal); 0 when unset or not a number.
std::uint32_t ScreenSaverDaemonWindow();

} // namespace imagesaver
