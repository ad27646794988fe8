#include "dialog/ColourBox.h"

#include "dialog/NamedColours.h"

#include <QColorDialog>
#include <QPixmap>

namespace imagesaver {

namespace {

// The unnamed entry carries this marker, so it is told apart from the named ones.
constexpr int kUnnamedRole = Qt::UserRole + 1;

bool HasSwatch(int value) {
    return (static_cast<unsigned>(value) & 0xff000000u) == 0;
}

// Settings colours keep red in the low byte.
QColor SwatchColour(int value) {
    return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

int SettingsColour(const QColor& colour) {
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

QIcon Swatch(int value) {
    QPixmap pixmap(16, 12);
    // A system colour (top byte set) depends on the desktop and has no swatch of its own.
    pixmap.fill(HasSwatch(value) ? SwatchColour(value) : QColor(Qt::transparent));
    return QIcon(pixmap);
}

std::optional<int> AskDesktop(QWidget* parent, int current) {
    const QColor picked =
        QColorDialog::getColor(SwatchColour(current), parent, QStringLiteral("Background Color"));
    if (!picked.isValid()) return std::nullopt;
    return SettingsColour(picked);
}

} // namespace

TColourBox::TColourBox(QWidget* parent)
    : QComboBox(parent), FChooser([this](int current) { return AskDesktop(this, current); }) {
    addItem(QStringLiteral("Custom\u2026"));
    for (const TNamedColour& colour : NamedColours())
        addItem(Swatch(colour.Value), QString::fromLatin1(colour.Name), colour.Value);
    SetColour(NamedColours().front().Value);
    // A colour entry chosen in any way becomes the colour; the command never does.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index != kCustomIndex && index >= 0) FColour = itemData(index).toInt();
    });
    // Only a person's choice of the command asks for a colour; SetColour never does.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index == kCustomIndex) ChooseCustomColour();
    });
}

void TColourBox::SetChooser(TChooser chooser) {
    FChooser = std::move(chooser);
}

QString TColourBox::ValueText(int value) {
    if (!HasSwatch(value))
        return QStringLiteral("0x%1").arg(static_cast<unsigned>(value), 8, 16, QLatin1Char('0'));
    return SwatchColour(value).name(QColor::HexRgb).toUpper();
}

int TColourBox::UnnamedIndex() const {
    for (int index = 0; index < count(); ++index)
        if (itemData(index, kUnnamedRole).toBool()) return index;
    return -1;
}

void TColourBox::SetColour(int value) {
    const int named = NamedColourIndex(value);
    int index = -1;
    if (named >= 0) {
        index = findData(value);
    } else {
        index = UnnamedIndex();
        if (index < 0) {
            index = kCustomIndex + 1;
            insertItem(index, QString());
            setItemData(index, true, kUnnamedRole);
        }
        setItemText(index, ValueText(value));
        setItemIcon(index, Swatch(value));
        setItemData(index, value);
    }
    FColour = value;
    setCurrentIndex(index);
}

void TColourBox::ChooseCustomColour() {
    const int previous = FColour;
    const std::optional<int> picked = FChooser ? FChooser(previous) : std::nullopt;
    SetColour(picked.value_or(previous));
}

} // namespace imagesaver
