#pragma once
// What really changed between two versions of a stretch of lines. A text
// widget reports some changes generously (an input method's composition
// reports its whole paragraph as replaced), so the report is narrowed to the
// units that differ before anything is shifted by it.

#include <QString>
#include <QStringView>

struct TextChange
{
    int line = 0;         // line of the first changed unit, counted from the stretch's first line
    int column = 0;       // units before it in that line
    int unitsRemoved = 0; // units of the old stretch, a line break counting one
    QString removed;      // the old units, lines joined by '\n'
    QString inserted;     // the new units, lines joined by '\n'

    bool isEmpty() const { return removed.isEmpty() && inserted.isEmpty(); }
};

// oldLines and newLines are the stretch before and after, lines joined by
// '\n'. The change lies at or after unit regionStart of both and leaves the
// last tail units of both alone; only the units that differ inside that region
// are reported, and a surrogate pair is never split.
TextChange NarrowTextChange(QStringView oldLines, QStringView newLines, int regionStart, int tail);

// Bytes of the GBK form of units joined by '\n', a line break counting two.
int JoinedTextBytes(QStringView joined);
