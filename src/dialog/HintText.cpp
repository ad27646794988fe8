#include "dialog/HintText.h"

namespace imagesaver {

QStringList WrapAtSpaces(const QString& text, int columns) {
    QStringList lines;
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& paragraph : normalised.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (!line.isEmpty() && line.size() + 1 + word.size() > columns) {
                lines.append(line);
                line.clear();
            }
            if (!line.isEmpty()) line += QLatin1Char(' ');
            line += word;
        }
        lines.append(line);
    }
    return lines;
}

QString HintToolTip(const QString& hint) {
    if (hint.trimmed().isEmpty()) return {};
    // A tooltip in markup is wrapped by Qt wherever it likes, inside words too; a "pre" block
    // is never wrapped, so the lines are exactly the ones made here.
    return QStringLiteral("<p style=\"white-space:pre\">") +
           WrapAtSpaces(hint, kHintColumns).join(QLatin1Char('\n')).toHtmlEscaped() +
           QStringLiteral("</p>");
}

} // namespace imagesaver
