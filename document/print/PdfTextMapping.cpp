#include "PdfTextMapping.h"

#include <QList>
#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// The radicals of the supplement and the ideographs they look like (the
// equivalent unified ideographs of the Unicode data, those in the basic plane).
constexpr std::pair<char16_t, char16_t> kSupplementRadicals[] = {
    {0x2E81, 0x5382}, {0x2E82, 0x4E5B}, {0x2E83, 0x4E5A}, {0x2E84, 0x4E59}, {0x2E85, 0x4EBB},
    {0x2E86, 0x5182}, {0x2E88, 0x5200}, {0x2E89, 0x5202}, {0x2E8A, 0x535C}, {0x2E8B, 0x353E},
    {0x2E8C, 0x5C0F}, {0x2E8D, 0x5C0F}, {0x2E8E, 0x5140}, {0x2E8F, 0x5C23}, {0x2E90, 0x5C22},
    {0x2E92, 0x5DF3}, {0x2E93, 0x5E7A}, {0x2E94, 0x5F51}, {0x2E96, 0x5FC4}, {0x2E97, 0x5FC3},
    {0x2E98, 0x624C}, {0x2E99, 0x6535}, {0x2E9B, 0x65E1}, {0x2E9C, 0x65E5}, {0x2E9D, 0x6708},
    {0x2E9E, 0x6B7A}, {0x2E9F, 0x6BCD}, {0x2EA0, 0x6C11}, {0x2EA1, 0x6C35}, {0x2EA2, 0x6C3A},
    {0x2EA3, 0x706C}, {0x2EA4, 0x722B}, {0x2EA5, 0x722B}, {0x2EA6, 0x4E2C}, {0x2EA7, 0x725B},
    {0x2EA8, 0x72AD}, {0x2EA9, 0x738B}, {0x2EAB, 0x76EE}, {0x2EAC, 0x793A}, {0x2EAD, 0x793B},
    {0x2EAF, 0x7CF9}, {0x2EB0, 0x7E9F}, {0x2EB1, 0x7F53}, {0x2EB2, 0x7F52}, {0x2EB3, 0x34C1},
    {0x2EB4, 0x5197}, {0x2EB6, 0x7F8A}, {0x2EB9, 0x8002}, {0x2EBA, 0x8080}, {0x2EBB, 0x807F},
    {0x2EBC, 0x8089}, {0x2EBE, 0x8279}, {0x2EBF, 0x8279}, {0x2EC0, 0x8279}, {0x2EC1, 0x864E},
    {0x2EC2, 0x8864}, {0x2EC3, 0x8980}, {0x2EC4, 0x897F}, {0x2EC5, 0x89C1}, {0x2EC6, 0x89D2},
    {0x2EC8, 0x8BA0}, {0x2EC9, 0x8D1D}, {0x2ECB, 0x8F66}, {0x2ECC, 0x8FB6}, {0x2ECD, 0x8FB6},
    {0x2ECE, 0x8FB6}, {0x2ECF, 0x9091}, {0x2ED0, 0x9485}, {0x2ED1, 0x9577}, {0x2ED2, 0x9578},
    {0x2ED3, 0x957F}, {0x2ED4, 0x95E8}, {0x2ED6, 0x961D}, {0x2ED7, 0x96E8}, {0x2ED8, 0x9752},
    {0x2ED9, 0x97E6}, {0x2EDA, 0x9875}, {0x2EDB, 0x98CE}, {0x2EDC, 0x98DE}, {0x2EDD, 0x98DF},
    {0x2EDF, 0x98E0}, {0x2EE0, 0x9963}, {0x2EE2, 0x9A6C}, {0x2EE3, 0x9AA8}, {0x2EE4, 0x9B3C},
    {0x2EE5, 0x9C7C}, {0x2EE6, 0x9E1F}, {0x2EE7, 0x5364}, {0x2EE8, 0x9EA6}, {0x2EE9, 0x9EC4},
    {0x2EEA, 0x9EFE}, {0x2EEB, 0x6589}, {0x2EEC, 0x9F50}, {0x2EED, 0x6B6F}, {0x2EEE, 0x9F7F},
    {0x2EEF, 0x7ADC}, {0x2EF0, 0x9F99}, {0x2EF1, 0x9F9C}, {0x2EF2, 0x4E80}, {0x2EF3, 0x9F9F},
};

// The ideograph a radical stands for, or 0. NFKC gives it for the Kangxi
// radicals; of the supplement it gives only two.
char16_t ideographOf(char16_t radical)
{
    if (radical >= 0x2E80 && radical <= 0x2EFF) {
        const auto* end = std::end(kSupplementRadicals);
        const auto* found = std::lower_bound(
            std::begin(kSupplementRadicals), end, radical,
            [](const std::pair<char16_t, char16_t>& entry, char16_t r) { return entry.first < r; });
        return found != end && found->first == radical ? found->second : 0;
    }
    if (radical < 0x2F00 || radical > 0x2FDF)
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
