#include "control/qt/TavelscreenWidget.h"

#include "control/TransparentKey.h"
#include "control/qt/AnimateThread.h"
#include "platform/Blit.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QThread>
#include <cmath>

namespace imagesaver {

namespace {

TMouseButton ToButton(Qt::MouseButton button) {
    switch (button) {
    case Qt::RightButton: return mbRight;
    case Qt::MiddleButton: return mbMiddle;
    default: return mbLeft;
    }
}

// A rectangle of device pixels in logical coordinates, grown to whole logical pixels.
QRect ToLogical(const QRect& device, qreal ratio) {
    return QRectF(device.x() / ratio, device.y() / ratio, device.width() / ratio,
                  device.height() / ratio)
        .toAlignedRect();
}

QRect ToDevice(const QRect& logical, qreal ratio) {
    return QRectF(logical.x() * ratio, logical.y() * ratio, logical.width() * ratio,
                  logical.height() * ratio)
        .toAlignedRect();
}

} // namespace

TTavelscreenWidget::TTavelscreenWidget(QWidget* parent) : QWidget(parent) {
    clock_.start();
    // The control paints every pixel itself: no background erase under it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    resize(qRound(control_.Width() / Ratio()), qRound(control_.Height() / Ratio()));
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

qreal TTavelscreenWidget::Ratio() const {
    return devicePixelRatioF();
}

QPoint TTavelscreenWidget::Origin() const {
    return parentWidget() ? (QPointF(pos()) * Ratio()).toPoint() : QPoint(0, 0);
}

void TTavelscreenWidget::Invalidate(const TRect& parentRect) {
    SyncOpacity();
    const QPoint origin = Origin();
    const QRect device(parentRect.Left - origin.x(), parentRect.Top - origin.y(),
                       RectWidth(parentRect), RectHeight(parentRect));
    const QRect r = ToLogical(device, Ratio());
    pending_ += r;
    update(r);
}

void TTavelscreenWidget::UpdateNow() {
    if (pending_.isEmpty()) return;
    const QRegion region = std::exchange(pending_, QRegion());
    repaint(region);
}

void TTavelscreenWidget::BoundsChanged(const TRect& boundsInParent) {
    const qreal ratio = Ratio();
    if (parentWidget())
        move(qRound(boundsInParent.Left / ratio), qRound(boundsInParent.Top / ratio));
    resize(qRound(RectWidth(boundsInParent) / ratio), qRound(RectHeight(boundsInParent) / ratio));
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

namespace {

// A logical size in device pixels: every pixel the widget partly covers.
QSize DeviceSizeOf(int width, int height, qreal ratio) {
    return {static_cast<int>(std::ceil(width * ratio)),
            static_cast<int>(std::ceil(height * ratio))};
}

// The image a painter draws into, as a view of at most width × height pixels whose origin is
// the painter's (0, 0): only a raster image of our pixel layout (an opaque pixel reads the
// same in all three formats) reached at a whole-pixel offset, in device pixels.
std::optional<BitmapView> PainterImage(QPainter& painter, qreal ratio, int width, int height) {
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster) return std::nullopt;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image) return std::nullopt;
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied)
        return std::nullopt;
    const QTransform t = painter.deviceTransform();
    if (t.type() > QTransform::TxScale || t.m11() != ratio || t.m22() != ratio) return std::nullopt;
    const double dx = t.dx(), dy = t.dy();
    if (dx < 0 || dy < 0 || dx >= image->width() || dy >= image->height() || dx != std::floor(dx) ||
        dy != std::floor(dy))
        return std::nullopt;
    const int x = static_cast<int>(dx), y = static_cast<int>(dy);
    width = std::min(width, image->width() - x);
    height = std::min(height, image->height() - y);
    if (width <= 0 || height <= 0) return std::nullopt; // nothing of ours in the image
    // The engine made the image its own when the painter began: bits() does not copy it.
    const std::ptrdiff_t stride = image->bytesPerLine() / static_cast<int>(sizeof(Pixel));
    Pixel* origin = reinterpret_cast<Pixel*>(image->bits()) + y * stride + x;
    return BitmapView(origin, width, height, stride);
}

} // namespace

void TTavelscreenWidget::paintEvent(QPaintEvent* event) {
    pending_ -= event->region();
    SyncOpacity();
    // A move to a screen of another scale leaves the control at the old size until now.
    const qreal ratio = Ratio();
    if (control_.Width() != DeviceSize().width() || control_.Height() != DeviceSize().height())
        ForwardBounds();
    ++framesPresented_;
    if (control_.HandlePlainPaint()) {
        QPainter painter(this);
        const std::optional<BitmapView> image =
            PainterImage(painter, ratio, control_.Width(), control_.Height());
        for (const QRect& r : event->region()) {
            const QRect device = ToDevice(r, ratio);
            if (image)
                control_.DrawPlain(*image, IntersectRect({device.left(), device.top(),
                                                          device.right() + 1, device.bottom() + 1},
                                                         image->Bounds()));
            else
                DrawPlain(painter, device, ratio);
        }
        return;
    }
    const QRect area = ToDevice(event->rect(), ratio);
    const TRect clip{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
    control_.HandlePaint(&clip); // an ignored request still shows the last composed image
    const Bitmap& buffer = control_.Buffer();
    if (buffer.Empty()) return;
    const QRect source = area & QRect(0, 0, buffer.Width(), buffer.Height());
    if (source.isEmpty()) return;
    const QRectF target(source.x() / ratio, source.y() / ratio, source.width() / ratio,
                        source.height() / ratio);
    QPainter painter(this);
    if (control_.Transparent) {
        if (keyed_.size() != QSize(buffer.Width(), buffer.Height()))
            keyed_ = QImage(buffer.Width(), buffer.Height(), QImage::Format_ARGB32_Premultiplied);
        for (int y = source.top(); y <= source.bottom(); ++y)
            KeyOutColor(buffer.Row(y), reinterpret_cast<std::uint32_t*>(keyed_.scanLine(y)),
                        static_cast<std::size_t>(buffer.Width()),
                        ColorToPixel(control_.TransparentColor));
        keyed_.setDevicePixelRatio(ratio);
        painter.drawImage(target, keyed_, source);
        return;
    }
    // The back buffer shares its pixel layout with Format_RGB32: no conversion, no copy. It
    // holds device pixels, so a scaled desktop gets the picture at its full resolution.
    QImage image(reinterpret_cast<const uchar*>(buffer.Data()), buffer.Width(), buffer.Height(),
                 buffer.Width() * 4, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(target, image, source);
}

void TTavelscreenWidget::DrawPlain(QPainter& painter, const QRect& device, qreal ratio) {
    const auto logical = [ratio](const TRect& r) {
        return QRectF(r.Left / ratio, r.Top / ratio, RectWidth(r) / ratio, RectHeight(r) / ratio);
    };
    const TCustomTavelscreen::PlainParts parts = control_.PlainPartsOf(
        {device.left(), device.top(), device.right() + 1, device.bottom() + 1});
    const QColor color = QColor::fromRgb(control_.PlainColor());
    for (const TRect& border : parts.Borders)
        if (!IsRectEmpty(border)) painter.fillRect(logical(border), color);
    const TRect& c = parts.Covered;
    const TRect& s = parts.Source;
    if (IsRectEmpty(c)) return;
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Our pixels share their layout with Format_RGB32: no conversion, no copy.
    const auto view = [ratio](const Bitmap& b) {
        QImage image(reinterpret_cast<const uchar*>(b.Data()), b.Width(), b.Height(), b.Width() * 4,
                     QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        return image;
    };
    painter.drawImage(logical(c), view(control_.Screen()),
                      QRect(s.Left, s.Top, RectWidth(s), RectHeight(s)));
}

bool TTavelscreenWidget::DrawPresented(QPainter& painter, qreal ratio,
                                       const QRegion& region) const {
    if (framesPresented_ == 0 || !control_.PlainScene()) return false;
    // Only a target of exactly the control's size: a larger one would keep pixels undrawn.
    const QPaintDevice* target = painter.device();
    if (!target || DeviceSizeOf(target->width(), target->height(), ratio) !=
                       QSize(control_.Width(), control_.Height()))
        return false;
    const std::optional<BitmapView> image =
        PainterImage(painter, ratio, control_.Width(), control_.Height());
    if (!image || image->Width() != control_.Width() || image->Height() != control_.Height())
        return false;
    for (const QRect& r : region) {
        const QRect device = ToDevice(r, ratio);
        control_.DrawPlain(*image, IntersectRect({device.left(), device.top(), device.right() + 1,
                                                  device.bottom() + 1},
                                                 image->Bounds()));
    }
    return true;
}

QImage TTavelscreenWidget::PresentedImage() const {
    QImage image;
    CopyPresentedImage(image);
    return image;
}

void TTavelscreenWidget::CopyPresentedImage(QImage& into) const {
    const auto target = [&into](int width, int height) {
        if (into.size() != QSize(width, height) || into.format() != QImage::Format_RGB32)
            into = QImage(width, height, QImage::Format_RGB32);
        // bits() parts the image from any other holder before it is written. An image Qt
        // could not allocate stays null, and nothing is drawn.
        uchar* bits = into.isNull() ? nullptr : into.bits();
        if (bits == nullptr) return BitmapView();
        return BitmapView(reinterpret_cast<Pixel*>(bits), width, height,
                          into.bytesPerLine() / static_cast<int>(sizeof(Pixel)));
    };
    if (framesPresented_ == 0) {
        into = QImage();
        return;
    }
    if (control_.PlainScene()) {
        // Our pixels share their layout with Format_RGB32: the image is the target.
        const BitmapView view = target(control_.Width(), control_.Height());
        if (!view.Empty()) control_.DrawPlain(view, control_.ClientRect());
        return;
    }
    const Bitmap& buffer = control_.Buffer();
    if (buffer.Empty()) {
        into = QImage();
        return;
    }
    if (control_.Transparent && keyed_.size() == QSize(buffer.Width(), buffer.Height())) {
        into = keyed_.copy();
        return;
    }
    const BitmapView view = target(buffer.Width(), buffer.Height());
    if (!view.Empty()) DrawBitmap(view, 0, 0, buffer);
}

QSize TTavelscreenWidget::DeviceSize() const {
    return DeviceSizeOf(width(), height(), Ratio());
}

void TTavelscreenWidget::ForwardBounds() {
    const QPoint origin = Origin();
    const QSize size = DeviceSize();
    control_.SetBounds(origin.x(), origin.y(), size.width(), size.height());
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
    const QPoint p = (event->position() * Ratio()).toPoint();
    control_.MouseDown(ToButton(event->button()), p.x(), p.y());
}

void TTavelscreenWidget::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = (event->position() * Ratio()).toPoint();
    control_.MouseUp(ToButton(event->button()), p.x(), p.y());
    if (std::exchange(pressed_, false) && rect().contains(event->position().toPoint()))
        control_.Click();
}

void TTavelscreenWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = (event->position() * Ratio()).toPoint();
    control_.MouseMove(p.x(), p.y());
}

void TTavelscreenWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    QWidget::mouseDoubleClickEvent(event);
    control_.DblClick();
}

} // namespace imagesaver
