#include "runtime/qt/MultiScreenForm.h"

#include "runtime/qt/BlackBackground.h"

#include <QPaintEvent>
#include <QPainter>

namespace imagesaver {

TMultiScreenForm::TMultiScreenForm(QWidget* source) : QWidget(nullptr), source_(source) {
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    MakeBackgroundBlack(*this);
    timer1_.setInterval(25);
    connect(&timer1_, &QTimer::timeout, this, &TMultiScreenForm::Timer1Timer);
    timer1_.start();
}

void TMultiScreenForm::Timer1Timer() {
    if (!source_ || !isVisible()) return;
    // The control fills the source window, so its picture is the window's picture. Taking it
    // only when a new frame reached the screen keeps a picture at rest from costing a copy and
    // a stretch forty times a second.
    if (!control_) control_ = source_->findChild<TTavelscreenWidget*>();
    if (!control_ || control_->FramesPresented() == copiedFrame_) return;
    copiedFrame_ = control_->FramesPresented();
    update();
}

void TMultiScreenForm::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (control_) {
        // On a monitor of the control's size the control draws its picture straight into this
        // window's image; otherwise its picture is copied and stretched (plain, no aspect
        // correction).
        if (control_->DrawPresented(painter, devicePixelRatioF(), event->region())) return;
        control_->CopyPresentedImage(copy_);
    }
    if (copy_.isNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(rect(), copy_);
}

} // namespace imagesaver
