#pragma once

// Tooltips made from an author's hint text: shown as written (never as markup), broken into
// lines only between words, so a long address stays whole on its line.

#include <QString>
#include <QStringList>

namespace imagesaver {

// The widest line a hint is filled to, in characters; a longer word keeps its own line.
inline constexpr int kHintColumns = 60;

// Splits text into lines of at most columns characters, breaking only at spaces; the text's own
// line breaks are kept, and a word longer than a line stays whole on a line of its own.
QStringList WrapAtSpaces(const QString& text, int columns);

// The tooltip for a hint: its lines as WrapAtSpaces makes them, escaped, in a block the tooltip
// does not wrap again. Empty for an empty hint.
QString HintToolTip(const QString& hint);

} // namespace imagesaver
