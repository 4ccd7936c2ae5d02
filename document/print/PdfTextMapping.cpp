#include "PdfTextMapping.h"

#include <QList>

namespace {

// The ideograph a radical stands for, or 0 (NFKC gives it for the Kangxi
// radicals and two of the supplement).
char16_t ideographOf(char16_t radical)
{
    if (radical < 0x2E80 || radical > 0x2FDF)
        return 0;
    const QString folded = QString(QChar(radical)).normalized(QString::NormalizationForm_KC);
    if (folded.size() != 1 || folded.at(0).unicode() == radical)
        return 0;
    return folded.at(0).unicode();
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Replaces the four-digit code at pdf[at + 1] when it names a radical.
void mendCode(QByteArray& pdf, qsizetype at)
{
    static const char digits[] = "0123456789ABCDEF";
    int value = 0;
    for (int k = 1; k <= 4; ++k) {
        const int v = hexValue(pdf[at + k]);
        if (v < 0)
            return;
        value = value * 16 + v;
    }
    if (const char16_t ideograph = ideographOf(char16_t(value))) {
        for (int k = 0; k < 4; ++k)
            pdf[at + 1 + k] = digits[(ideograph >> (12 - 4 * k)) & 0xF];
    }
}

// The lines of a map in [from, to): "<glyph> <text>" (bfchar), "<first>
// <last> <text>" or "<first> <last> [<text> ...]" (bfrange). Only the text
// codes change; the glyph codes stay.
void mendRange(QByteArray& pdf, qsizetype from, qsizetype to)
{
    qsizetype line = from;
    while (line < to) {
        qsizetype end = pdf.indexOf('\n', line);
        if (end < 0 || end > to)
            end = to;
        QList<qsizetype> codes; // where each <XXXX> of the line starts
        qsizetype bracket = -1;
        for (qsizetype i = line; i < end; ++i) {
            if (pdf[i] == '[' && bracket < 0)
                bracket = i;
            if (pdf[i] == '<' && i + 5 < end + 1 && pdf[i + 5] == '>') {
                codes.append(i);
                i += 5;
            }
        }
        for (int k = 0; k < codes.size(); ++k) {
            // A range onto one code counts up from it: only a range of one glyph
            // may change.
            const bool single = codes.size() == 3 && pdf.mid(codes[0], 6) == pdf.mid(codes[1], 6);
            const bool text = bracket >= 0 ? codes[k] > bracket
                                           : (codes.size() == 2 && k == 1) || (single && k == 2);
            if (text)
                mendCode(pdf, codes[k]);
        }
        line = end + 1;
    }
}

} // namespace

QByteArray MendPdfTextMapping(QByteArray pdf)
{
    qsizetype at = 0;
    for (;;) {
        const qsizetype begin = pdf.indexOf("begincmap", at);
        if (begin < 0)
            break;
        const qsizetype end = pdf.indexOf("endcmap", begin);
        if (end < 0)
            break;
        // The code space range is codes of the font, not characters.
        const qsizetype space = pdf.indexOf("endcodespacerange", begin);
        mendRange(pdf, space >= 0 && space < end ? space : begin, end);
        at = end;
    }
    return pdf;
}
