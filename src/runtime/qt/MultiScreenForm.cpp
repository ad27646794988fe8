#include "runtime/qt/MultiScreenForm.h"

#include "runtime/qt/BlackBackground.h"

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
    copy_ = source_->grab().toImage();
    update();
}

void TMultiScreenForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (copy_.isNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(rect(), copy_); // plain stretch, no aspect correction
}

} // namespace imagesaver
