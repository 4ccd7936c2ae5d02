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

// A place in a text kept as lines: a line, and units into it with its "\r\n".
struct LinePlace
{
    int line = 0;
    int offset = 0;
    bool operator<(const LinePlace& o) const
    {
        return line != o.line ? line < o.line : offset < o.offset;
    }
};

// Where the whole text's unitsAt(bytes) would be: a position inside a line
// break falls between its two units there too.
LinePlace placeOf(const CDocText& text, int bytes)
{
    const GbkPositionMap& map = text.positions();
    const GbkPositionMap::Location loc = map.locate(bytes);
    LinePlace place{loc.line, GbkPositionMap::unitsForBytes(text.line(loc.line), loc.bytesInLine)};
    const int past = std::max(bytes, 0) - map.lineStart(loc.line) - loc.bytesInLine;
    if (past > 0 && loc.line + 1 < text.lineCount())
        ++place.offset;
    return place;
}

LinePlace endOf(const CDocText& text)
{
    const int last = text.lineCount() - 1;
    return {last, int(text.line(last).size())};
}

QString between(const CDocText& text, LinePlace a, LinePlace b)
{
    static const QString kBreak = QStringLiteral("\r\n");
    QString out;
    const int last = text.lineCount() - 1;
    for (int l = a.line; l <= b.line; ++l) {
        const QString line = text.line(l);
        const int size = int(line.size()) + (l < last ? 2 : 0);
        const int from = l == a.line ? a.offset : 0;
        const int to = l == b.line ? b.offset : size;
        const int inLine = std::min(to, int(line.size()));
        if (inLine > from)
            out += QStringView(line).mid(from, inLine - from);
        if (to > std::max(from, int(line.size())))
            out += QStringView(kBreak).mid(std::max(from - int(line.size()), 0),
                                           to - std::max(from, int(line.size())));
    }
    return out;
}

QString piece(const CDocText& text, int u)
{
    const PieceBounds p = boundsOf(text.sentences(), u);
    if (!p.exists)
        return QString();
    const LinePlace a = placeOf(text, p.from);
    const LinePlace b = p.to < 0 ? endOf(text) : placeOf(text, std::max(p.to, p.from));
    return a < b ? between(text, a, b) : QString();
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
