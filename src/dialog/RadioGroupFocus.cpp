#include "dialog/RadioGroupFocus.h"

#include <QRadioButton>

namespace imagesaver {

namespace {

void UpdateFocusPolicies(const QList<QRadioButton*>& group) {
    QRadioButton* entry = nullptr;
    for (QRadioButton* button : group)
        if (button->isChecked()) entry = button;
    if (!entry)
        for (QRadioButton* button : group)
            if (button->isEnabled() && !entry) entry = button;
    // The others still take focus from a click; the arrow keys reach them within the group.
    for (QRadioButton* button : group)
        button->setFocusPolicy(button == entry ? Qt::StrongFocus : Qt::ClickFocus);
}

} // namespace

void KeepTabFocusOnChecked(const QList<QRadioButton*>& group) {
    for (QRadioButton* button : group)
        QObject::connect(button, &QRadioButton::toggled, button,
                         [group](bool) { UpdateFocusPolicies(group); });
    UpdateFocusPolicies(group);
}

} // namespace imagesaver
