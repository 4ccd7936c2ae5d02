#include "PaneText.h"

QString PaneTextFromOutside(QStringView text)
{
    QString out;
    out.reserve(text.size() + text.size() / 16);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        switch (c) {
        case u'\r':
            if (i + 1 < n && text[i + 1] == u'\n')
                ++i;
            out += u"\r\n";
            break;
        case u'\n':
        case 0x2029:
            out += u"\r\n";
            break;
        case 0xFDD0:
        case 0xFDD1:
            out += QChar(0xFFFD);
            break;
        default:
            out += QChar(c);
        }
    }
    return out;
}
