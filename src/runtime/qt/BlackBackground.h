#pragma once

#include <QWidget>

namespace imagesaver {

// The saver's windows show black wherever nothing is drawn yet: before the first picture and
// around pictures that do not fill them.
void MakeBackgroundBlack(QWidget& w);

} // namespace imagesaver
