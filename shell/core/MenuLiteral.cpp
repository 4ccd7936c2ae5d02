/*
 * Builds the shown text one character at a time: "R&D", a tab and "x" become "R&&D x".
 */
#include "MenuLiteral.h"

QString MenuLiteral(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('&'))
            shown += QStringLiteral("&&");
        else if (c.category() == QChar::Other_Control)
            shown += QLatin1Char(' ');
        else
            shown += c;
    }
    return shown;
}
