#pragma once

// Tab and Shift+Tab enter a group of radio buttons on its checked button (on the first one when
// none is checked) and leave it with the next press; the arrow keys move within the group.

#include <QList>

class QRadioButton;

namespace imagesaver {

// Keeps the buttons' focus policies so that only the checked (else the first enabled) button
// takes focus from the keyboard, and follows every change of the checked button.
void KeepTabFocusOnChecked(const QList<QRadioButton*>& group);

} // namespace imagesaver
