/*
 * Pairs the segments of a text with those of its translation and dresses each pair as two pieces
 * for display. boundsOf turns a table entry into a byte range, and the two segment overloads cut
 * that range out of a whole string or out of a CDocText. ForEachComparisonSegment walks whole
 * strings from entry 0 on, while BuildComparisonPieces fetches just a stretch of entries; both
 * paths end in the same two piece functions. The original's table sets the number of pairs.
 */
#include "ComparisonText.h"

#include "DocText.h"
#include "ForwardMeasure.h"

#include <algorithm>

namespace {

// Segment u of a text runs over bytes [from, to), to < 0 meaning the text's end.
struct SegmentBounds
{
    bool exists = false;
    int from = 0;
    int to = -1;
};

// Entry 0 begins at byte 0 whatever its start says, so starts 3 and 10 give the ranges [0, 10) and
// [10, end). Entry 0 also exists for an empty table and then covers the whole text, so a
// translation without a table still appears beside the first original entry.
SegmentBounds boundsOf(const SentenceTable& table, int u)
{
    const int count = int(table.size());
    if (u > 0 && u >= count)
        return {};
    const int from = u == 0 ? 0 : table[std::size_t(u)].start;
    const int to = u + 1 < count ? table[std::size_t(u + 1)].start : -1;
    return {true, std::max(from, 0), to};
}

QStringView segment(const QString& text, ForwardMeasure& measure, const SentenceTable& table, int u)
{
    const SegmentBounds p = boundsOf(table, u);
    if (!p.exists)
        return {};
    const int a = measure.unitsAt(p.from);
    // An entry that starts before its predecessor would reverse the range; raising the end to the
    // start makes it empty instead.
    const int b = p.to < 0 ? int(text.size()) : measure.unitsAt(std::max(p.to, p.from));
    return b > a ? QStringView(text).mid(a, b - a) : QStringView();
}

QString segment(const CDocText& text, int u)
{
    const SegmentBounds p = boundsOf(text.sentences(), u);
    if (!p.exists)
        return QString();
    return text.textOfBytes(p.from, p.to < 0 ? -1 : std::max(p.to, p.from));
}

bool isBreak(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

bool endsWithBreak(QStringView s)
{
    return !s.isEmpty() && isBreak(s.back());
}

// Breaks within the segment stay; a segment of breaks alone becomes empty.
QStringView withoutEndBreaks(QStringView s)
{
    while (!s.isEmpty() && isBreak(s.front()))
        s = s.mid(1);
    while (!s.isEmpty() && isBreak(s.back()))
        s.chop(1);
    return s;
}

const QChar kLineSeparator(QChar::LineSeparator);

} // namespace

void ForEachComparisonSegment(const QString& original, const SentenceTable& originalTable,
                              const QString& translation, const SentenceTable& translationTable,
                              const std::function<void(int, QStringView, QStringView)>& take)
{
    ForwardMeasure org(original);
    ForwardMeasure trans(translation);
    for (int u = 0; u < int(originalTable.size()); ++u) {
        const QStringView o = segment(original, org, originalTable, u);
        take(u, o, segment(translation, trans, translationTable, u));
    }
}

ComparisonPiece ComparisonOriginalPiece(QStringView originalSegment)
{
    const QStringView text = withoutEndBreaks(originalSegment);
    QString out;
    out.reserve(text.size() + 1);
    out += kLineSeparator;
    out += text;
    return {out, true};
}

// Needs the original segment with its breaks still on, since they choose the last character:
// "A.\r\n" with translation "B" ends the piece in '\n', "A." ends it in a line separator.
ComparisonPiece ComparisonTranslationPiece(QStringView translationSegment,
                                           QStringView originalSegment)
{
    // A new paragraph where the original's line ends.
    const QChar end = endsWithBreak(originalSegment) ? QLatin1Char('\n') : kLineSeparator;
    const QStringView text = withoutEndBreaks(translationSegment);
    QString out;
    out.reserve(text.size() + 2);
    out += kLineSeparator;
    out += text;
    out += end;
    return {out, false};
}

void ForEachComparisonPiece(const QString& original, const SentenceTable& originalTable,
                            const QString& translation, const SentenceTable& translationTable,
                            const std::function<void(int, const ComparisonPiece&)>& take)
{
    ForEachComparisonSegment(original, originalTable, translation, translationTable,
                             [&take](int u, QStringView o, QStringView t) {
                                 // Even indices are originals and odd ones translations, so entry
                                 // 3 yields pieces 6 and 7.
                                 take(2 * u, ComparisonOriginalPiece(o));
                                 take(2 * u + 1, ComparisonTranslationPiece(t, o));
                             });
}

QList<ComparisonPiece> BuildComparisonText(const QString& original,
                                           const SentenceTable& originalTable,
                                           const QString& translation,
                                           const SentenceTable& translationTable)
{
    QList<ComparisonPiece> pieces;
    pieces.reserve(2 * qsizetype(originalTable.size()));
    ForEachComparisonPiece(original, originalTable, translation, translationTable,
                           [&pieces](int, const ComparisonPiece& p) { pieces.append(p); });
    return pieces;
}

QList<ComparisonPiece> BuildComparisonPieces(const CDocText& original, const CDocText& translation,
                                             int first, int last)
{
    QList<ComparisonPiece> pieces;
    last = std::min(last, int(original.sentences().size()));
    // A range that is empty or reversed after clamping gives an empty list.
    for (int u = std::max(first, 0); u < last; ++u) {
        const QString o = segment(original, u);
        pieces.append(ComparisonOriginalPiece(o));
        pieces.append(ComparisonTranslationPiece(segment(translation, u), o));
    }
    return pieces;
}
