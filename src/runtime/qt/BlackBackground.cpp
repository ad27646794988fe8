/*
 * Paints a widget's unpainted background black by setting its palette and enabling auto-fill.
 */
#include "runtime/qt/BlackBackground.h"

#include <QPalette>

namespace imagesaver {

void MakeBackgroundBlack(QWidget& w) {
    QPalette black = w.palette();
    black.setColor(QPalette::Window, Qt::black);
    w.setPalette(black);
    w.setAutoFillBackground(true);
}

} // namespace imagesaver
