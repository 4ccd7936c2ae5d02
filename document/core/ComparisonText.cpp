/*
 * Pairs the pieces of two texts by table index, turning table positions into string indices
 * through one measure per text. Each measure is kept for the whole loop, which asks for positions
 * entry by entry.
 */
#include "ComparisonText.h"

#include "ForwardMeasure.h"

#include <algorithm>

namespace {

QString piece(const QString& text, ForwardMeasure& measure, const SentenceTable& table, int u)
{
    const int count = int(table.size());
    int from = u == 0 ? 0 : (u < count ? table[std::size_t(u)].start : -1);
    // A translation table shorter than the original one gives empty pieces for the missing
    // entries.
    if (u > 0 && u >= count)
        return QString();
    // With starts 0, 10 and 25, entry 1 runs from 10 to 25, and entry 2 gets -1, meaning the end
    // of the text.
    int to = u + 1 < count ? table[std::size_t(u + 1)].start : -1;
    from = std::max(from, 0);
    const int a = measure.unitsAt(from);
    const int b = to < 0 ? int(text.size()) : measure.unitsAt(std::max(to, from));
    return b > a ? text.mid(a, b - a) : QString();
}

} // namespace

QList<ComparisonPiece> BuildComparisonText(const QString& original,
                                           const SentenceTable& originalTable,
                                           const QString& translation,
                                           const SentenceTable& translationTable)
{
    QList<ComparisonPiece> pieces;
    ForwardMeasure org(original);
    ForwardMeasure trans(translation);
    for (int u = 0; u < int(originalTable.size()); ++u) {
        pieces.append({QStringLiteral("\r\n") + piece(original, org, originalTable, u), true});
        pieces.append({QStringLiteral("\r\n") + piece(translation, trans, translationTable, u) +
                           QStringLiteral("\r\n"),
                       false});
    }
    return pieces;
}
