#pragma once

// A mirror window on a further monitor: black, frameless, it copies the full-screen control's
// picture every 25 ms, stretched to its own size.

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace imagesaver {

class TMultiScreenForm : public QWidget {
public:
    explicit TMultiScreenForm(QWidget* source);

    const QImage& LastCopy() const { return copy_; }
    void Timer1Timer();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> source_;
    QTimer timer1_;
    QImage copy_;
};

} // namespace imagesaver
