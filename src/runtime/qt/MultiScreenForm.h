#pragma once

// A mirror window on a further monitor: black, frameless, it looks every 25 ms whether the
// full-screen control has shown a new frame and repaints with it, stretched to its own size.

#include "control/qt/TavelscreenWidget.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace imagesaver {

class TMultiScreenForm : public QWidget {
public:
    explicit TMultiScreenForm(QWidget* source);

    // The control's picture as last copied for a stretch; null while the mirror has the
    // control's size, where the control draws straight into the mirror.
    const QImage& LastCopy() const { return copy_; }
    void Timer1Timer();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> source_;
    QPointer<TTavelscreenWidget> control_;
    std::uint64_t copiedFrame_ = 0;
    QTimer timer1_;
    QImage copy_;
};

} // namespace imagesaver
