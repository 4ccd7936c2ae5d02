#pragma once
// The text of the comparison pane: for every entry of the original table, a
// line break and the original piece, then a line break, the translation piece
// and a line break. A piece runs from its entry's start (0 for the first) to
// the next entry's start, or to the end of its text after the last entry, so
// the original pieces give the original back whole. Positions are clamped to
// the texts, and a piece whose end lies before its start is empty.

#include "SentenceSpan.h"

#include <QList>
#include <QString>

class CDocText;

struct ComparisonPiece
{
    QString text;
    bool original = true;
};

QList<ComparisonPiece> BuildComparisonText(const QString& original,
                                           const SentenceTable& originalTable,
                                           const QString& translation,
                                           const SentenceTable& translationTable);

// The pieces of the original table's entries [first, last) alone, two an
// entry, exactly as the whole text gives them, read from the texts' lines:
// the cost follows the stretch, not the document.
QList<ComparisonPiece> BuildComparisonPieces(const CDocText& original, const CDocText& translation,
                                             int first, int last);
