#include "control/qt/TavelscreenWidget.h"

#include "control/TransparentKey.h"
#include "control/qt/AnimateThread.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QThread>

namespace imagesaver {

namespace {

TMouseButton ToButton(Qt::MouseButton button) {
    switch (button) {
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    default:
        return mbLeft;
    }
}

} // namespace

TTavelscreenWidget::TTavelscreenWidget(QWidget* parent) : QWidget(parent) {
    clock_.start();
    // The control paints every pixel itself: no background erase under it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    resize(control_.Width(), control_.Height());
    ForwardBounds();
}

TTavelscreenWidget::~TTavelscreenWidget() = default;

// ---- AnimationHost ----

std::uint32_t TTavelscreenWidget::TickCount() {
    return static_cast<std::uint32_t>(clock_.elapsed());
}

void TTavelscreenWidget::Sleep(std::uint32_t milliseconds) {
    QThread::msleep(milliseconds);
}

bool TTavelscreenWidget::IsUiThread() const {
    return QThread::currentThread() == thread();
}

void TTavelscreenWidget::ProcessMessages() {
    QCoreApplication::processEvents();
}

void TTavelscreenWidget::PostToUi(std::function<void()> fn) {
    // Queued to this widget: if the widget is gone before the call is delivered, Qt drops it.
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

std::unique_ptr<AnimationThread> TTavelscreenWidget::StartThread(std::function<void()> body,
                                                                 TThreadPriority priority) {
    return std::make_unique<QtAnimationThread>(std::move(body), priority);
}

QPoint TTavelscreenWidget::Origin() const {
    return parentWidget() ? pos() : QPoint(0, 0);
}

void TTavelscreenWidget::Invalidate(const TRect& parentRect) {
    SyncOpacity();
    const QPoint origin = Origin();
    const QRect r(parentRect.Left - origin.x(), parentRect.Top - origin.y(), RectWidth(parentRect),
                  RectHeight(parentRect));
    pending_ += r;
    update(r);
}

void TTavelscreenWidget::UpdateNow() {
    if (pending_.isEmpty()) return;
    const QRegion region = std::exchange(pending_, QRegion());
    repaint(region);
}

void TTavelscreenWidget::BoundsChanged(const TRect& boundsInParent) {
    if (parentWidget()) move(boundsInParent.Left, boundsInParent.Top);
    resize(RectWidth(boundsInParent), RectHeight(boundsInParent));
}

// ---- messages ----

void TTavelscreenWidget::SyncOpacity() {
    // Transparent mode lets the parent show through: the parent must then paint under us.
    const bool opaque = !control_.Transparent;
    if (testAttribute(Qt::WA_OpaquePaintEvent) != opaque) {
        setAttribute(Qt::WA_OpaquePaintEvent, opaque);
        setAttribute(Qt::WA_NoSystemBackground, opaque);
    }
}

void TTavelscreenWidget::paintEvent(QPaintEvent* event) {
    pending_ -= event->region();
    SyncOpacity();
    const QRect area = event->rect();
    const TRect clip{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
    control_.HandlePaint(&clip); // an ignored request still shows the last composed image
    const Bitmap& buffer = control_.Buffer();
    if (buffer.Empty()) return;
    QPainter painter(this);
    if (control_.Transparent) {
        if (keyed_.size() != QSize(buffer.Width(), buffer.Height()))
            keyed_ = QImage(buffer.Width(), buffer.Height(), QImage::Format_ARGB32_Premultiplied);
        for (int y = std::max(area.top(), 0); y <= std::min(area.bottom(), buffer.Height() - 1);
             ++y)
            KeyOutColor(buffer.Row(y), reinterpret_cast<std::uint32_t*>(keyed_.scanLine(y)),
                        static_cast<std::size_t>(buffer.Width()),
                        ColorToPixel(control_.TransparentColor));
        painter.drawImage(area, keyed_, area);
        return;
    }
    // The back buffer shares its pixel layout with Format_RGB32: no conversion, no copy.
    const QImage image(reinterpret_cast<const uchar*>(buffer.Data()), buffer.Width(),
                       buffer.Height(), buffer.Width() * 4, QImage::Format_RGB32);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(area, image, area);
}

void TTavelscreenWidget::ForwardBounds() {
    const QPoint origin = Origin();
    control_.SetBounds(origin.x(), origin.y(), width(), height());
}

void TTavelscreenWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ForwardBounds();
}

void TTavelscreenWidget::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    ForwardBounds();
}

void TTavelscreenWidget::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    control_.MouseEnter();
}

void TTavelscreenWidget::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    control_.MouseLeave();
}

void TTavelscreenWidget::mousePressEvent(QMouseEvent* event) {
    pressed_ = true;
    const QPoint p = event->position().toPoint();
    control_.MouseDown(ToButton(event->button()), p.x(), p.y());
}

void TTavelscreenWidget::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    control_.MouseUp(ToButton(event->button()), p.x(), p.y());
    if (std::exchange(pressed_, false) && rect().contains(p)) control_.Click();
}

void TTavelscreenWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    control_.MouseMove(p.x(), p.y());
}

void TTavelscreenWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    QWidget::mouseDoubleClickEvent(event);
    control_.DblClick();
}

} // namespace imagesaver
