#include "dialog/ColourBox.h"

#include "dialog/NamedColours.h"

#include <QColorDialog>
#include <QPixmap>

namespace imagesaver {

namespace {

// Settings colours keep red in the low byte; the top byte (system colours) has no swatch.
QColor SwatchColour(int value) {
    return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

QIcon Swatch(int value) {
    QPixmap pixmap(16, 12);
    pixmap.fill(SwatchColour(value));
    return QIcon(pixmap);
}

} // namespace

TColourBox::TColourBox(QWidget* parent) : QComboBox(parent) {
    addItem(QStringLiteral("Custom..."), 0);
    for (const TNamedColour& colour : NamedColours())
        addItem(Swatch(colour.Value), QString::fromLatin1(colour.Name), colour.Value);
    // Only a person's choice of the custom entry asks for a colour; SetColour never does.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index == kCustomIndex) PickCustomColour();
    });
}

void TColourBox::SetColour(int value) {
    const int named = NamedColourIndex(value);
    if (named >= 0) {
        setCurrentIndex(named + 1);
        return;
    }
    SetCustomColour(value);
    setCurrentIndex(kCustomIndex);
}

int TColourBox::Colour() const {
    return currentData().toInt();
}

void TColourBox::SetCustomColour(int value) {
    setItemData(kCustomIndex, value);
    setItemIcon(kCustomIndex, Swatch(value));
}

void TColourBox::PickCustomColour() {
    const int current = itemData(kCustomIndex).toInt();
    const QColor picked = QColorDialog::getColor(SwatchColour(current), this);
    if (!picked.isValid()) return;
    SetCustomColour(picked.red() | (picked.green() << 8) | (picked.blue() << 16));
}

} // namespace imagesaver
