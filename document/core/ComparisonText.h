#pragma once
// The comparison of both texts, entry by entry of the original table. A
// segment runs from its entry's start (0 for the first) to the next entry's
// start, or to the end of its text after the last entry, so the original
// segments give the original back whole. Positions are clamped to the texts,
// and a segment whose end lies before its start is empty.
//
// The comparison pane shows each entry as two pieces: a line break and the
// original segment, then a line break, the translation segment and a line
// break, each segment without the line breaks at its ends (an empty line
// between pairs, none inside one). Inside a pair and between pairs of one
// original line the breaks are line separators, so that the pane holds about
// as many paragraphs as the original: each paragraph costs the widget a
// layout of its own.

#include "SentenceSpan.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <functional>

class CDocText;

struct ComparisonPiece
{
    QString text;
    bool original = true;
};

// Hands the segments of every entry, in order, to take(entry, original, translation).
void ForEachComparisonSegment(const QString& original, const SentenceTable& originalTable,
                              const QString& translation, const SentenceTable& translationTable,
                              const std::function<void(int, QStringView, QStringView)>& take);

// The pane's two pieces of one entry.
ComparisonPiece ComparisonOriginalPiece(QStringView originalSegment);
ComparisonPiece ComparisonTranslationPiece(QStringView translationSegment,
                                           QStringView originalSegment);

// Hands the pane's pieces, two an entry, in order to take(index, piece).
void ForEachComparisonPiece(const QString& original, const SentenceTable& originalTable,
                            const QString& translation, const SentenceTable& translationTable,
                            const std::function<void(int, const ComparisonPiece&)>& take);
QList<ComparisonPiece> BuildComparisonText(const QString& original,
                                           const SentenceTable& originalTable,
                                           const QString& translation,
                                           const SentenceTable& translationTable);

// The pieces of the original table's entries [first, last) alone, two an
// entry, exactly as the whole text gives them, read from the texts' lines:
// the cost follows the stretch, not the document.
QList<ComparisonPiece> BuildComparisonPieces(const CDocText& original, const CDocText& translation,
                                             int first, int last);
