#pragma once

// The transition control in a Qt window: a thin host that hands the window system's messages
// (paint, size, mouse) to the engine's TTavelscreen and presents its back buffer. It is also
// the control's AnimationHost: the real millisecond clock, Qt's event loop as the dispatcher,
// and TAnimateThread for the worker.
//
// The control, its buffers and its frames work in device pixels: on a desktop scaled to 200 %
// a widget of 960 × 540 holds a control of 1920 × 1080, and the picture reaches the screen
// pixel for pixel. Only the widget's own geometry is logical.

#include "control/Tavelscreen.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QWidget>
#include <optional>

namespace imagesaver {

class TTavelscreenWidget : public QWidget, public AnimationHost {
public:
    explicit TTavelscreenWidget(QWidget* parent = nullptr);
    ~TTavelscreenWidget() override;

    TTavelscreen& Control() { return control_; }
    const TTavelscreen& Control() const { return control_; }

    // Counts the paints that reached the screen: a copy of the picture taken at one count
    // stays right until the count changes.
    std::uint64_t FramesPresented() const { return framesPresented_; }
    // A copy of what the control shows, in device pixels; null before the first paint.
    QImage PresentedImage() const;
    // The same into an image kept by the caller, whose pixels are reused when its size and
    // format already fit and no one else shares them: a mirror copying every frame then
    // allocates nothing.
    void CopyPresentedImage(QImage& into) const;
    // Draws what the control shows, within region (logical pixels of the painter's widget),
    // straight into the image the painter paints: a mirror of the control's size in device
    // pixels shows it without a copy of its own. False when the painter's widget has another
    // size, its image cannot be written directly or the scene is not plain; nothing is drawn
    // then.
    bool DrawPresented(QPainter& painter, qreal ratio, const QRegion& region) const;
    // The widget's size in device pixels: the control's size.
    QSize DeviceSize() const;

    // AnimationHost
    std::uint32_t TickCount() override;
    void Sleep(std::uint32_t milliseconds) override;
    bool IsUiThread() const override;
    void ProcessMessages() override;
    void PostToUi(std::function<void()> fn) override;
    std::unique_ptr<AnimationThread> StartThread(std::function<void()> body,
                                                 TThreadPriority priority) override;
    void Invalidate(const TRect& parentRect) override;
    void UpdateNow() override;
    void BoundsChanged(const TRect& boundsInParent) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    qreal Ratio() const;   // device pixels per logical pixel
    QPoint Origin() const; // the control's position in its parent, in device pixels
    void SyncOpacity();
    // The plain scene's part within a rectangle of device pixels, through the painter.
    void DrawPlain(QPainter& painter, const QRect& device, qreal ratio);
    void ForwardBounds();

    QElapsedTimer clock_;
    QRegion pending_; // invalidated, not yet repainted
    QImage keyed_;    // the back buffer with the transparent colour left out
    bool pressed_ = false;
    std::uint64_t framesPresented_ = 0;
    TTavelscreen control_{*this}; // last: destroyed first, while the host is still whole
};

} // namespace imagesaver
