#include "ComparisonText.h"

#include "DocText.h"
#include "ForwardMeasure.h"

#include <algorithm>

namespace {

// Piece u of a text runs over bytes [from, to), to < 0 meaning the text's end.
struct PieceBounds
{
    bool exists = false;
    int from = 0;
    int to = -1;
};

PieceBounds boundsOf(const SentenceTable& table, int u)
{
    const int count = int(table.size());
    if (u > 0 && u >= count)
        return {};
    const int from = u == 0 ? 0 : table[std::size_t(u)].start;
    const int to = u + 1 < count ? table[std::size_t(u + 1)].start : -1;
    return {true, std::max(from, 0), to};
}

QString piece(const QString& text, ForwardMeasure& measure, const SentenceTable& table, int u)
{
    const PieceBounds p = boundsOf(table, u);
    if (!p.exists)
        return QString();
    const int a = measure.unitsAt(p.from);
    const int b = p.to < 0 ? int(text.size()) : measure.unitsAt(std::max(p.to, p.from));
    return b > a ? text.mid(a, b - a) : QString();
}

QString piece(const CDocText& text, int u)
{
    const PieceBounds p = boundsOf(text.sentences(), u);
    if (!p.exists)
        return QString();
    return text.textOfBytes(p.from, p.to < 0 ? -1 : std::max(p.to, p.from));
}

void appendPair(QList<ComparisonPiece>& pieces, const QString& original, const QString& translation)
{
    pieces.append({QStringLiteral("\r\n") + original, true});
    pieces.append({QStringLiteral("\r\n") + translation + QStringLiteral("\r\n"), false});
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
    for (int u = 0; u < int(originalTable.size()); ++u)
        appendPair(pieces, piece(original, org, originalTable, u),
                   piece(translation, trans, translationTable, u));
    return pieces;
}

QList<ComparisonPiece> BuildComparisonPieces(const CDocText& original, const CDocText& translation,
                                             int first, int last)
{
    QList<ComparisonPiece> pieces;
    last = std::min(last, int(original.sentences().size()));
    for (int u = std::max(first, 0); u < last; ++u)
        appendPair(pieces, piece(original, u), piece(translation, u));
    return pieces;
}
