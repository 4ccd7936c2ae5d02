/*
 * Normalises line breaks and frame markers by copying unchanged runs between the places
 * firstChange reports. Each reported place is exactly one unit, which is why the copy resumes one
 * past it.
 */
#include "PaneText.h"

#include "LineBreaks.h"

namespace {

// The first unit at or after from that must change, or size when none.
qsizetype firstChange(QStringView text, qsizetype from)
{
    const qsizetype n = text.size();
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    for (qsizetype i = from; i < n; ++i) {
        i = SkipPrintableAscii(units, i, n);
        if (i >= n)
            break;
        const char16_t c = units[i];
        // Quick exit for units needing no change; the mask matches both 0xFDD0 and 0xFDD1.
        if (c > u'\r' && c != 0x2029 && (c & 0xFFFE) != 0xFDD0)
            continue;
        switch (c) {
        case u'\r':
            // A complete CR LF is already right and is stepped over whole, or its LF would be
            // reported as a lone one. In "\r\r\n" only the first CR is reported, so the result has
            // two breaks.
            if (i + 1 < n && text[i + 1] == u'\n') {
                ++i;
                continue;
            }
            return i;
        case u'\n':
        case 0x2029:
        case 0xFDD0:
        case 0xFDD1:
            return i;
        default:
            break;
        }
    }
    return n;
}

} // namespace

QString PaneTextFromOutside(QStringView text)
{
    const qsizetype n = text.size();
    qsizetype at = firstChange(text, 0);
    if (at == n)
        return text.toString();
    QString out;
    out.reserve(n + n / 16);
    qsizetype from = 0;
    while (at < n) {
        out += text.mid(from, at - from);
        const char16_t c = text[at].unicode();
        if (c == 0xFDD0 || c == 0xFDD1)
            out += QChar(0xFFFD);
        else
            out += u"\r\n";
        from = at + 1;
        at = firstChange(text, from);
    }
    out += text.mid(from);
    return out;
}

QString PaneTextFromOutside(const QString& text)
{
    if (firstChange(text, 0) == text.size())
        return text;
    return PaneTextFromOutside(QStringView(text));
}
