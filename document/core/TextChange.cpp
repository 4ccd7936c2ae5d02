/*
 * Shrinks a reported edit to the units that differ, then gives its place, the removed text and the
 * inserted text. The reported region is fitted to both texts, common units are trimmed from the
 * front and then from the back, and the ends are moved out of surrogate pairs last, because
 * trimming can stop between two halves.
 */
#include "TextChange.h"

#include "GbkPositionMap.h"

#include <algorithm>

namespace {

bool isHigh(QChar c)
{
    return c.isHighSurrogate();
}

bool isLow(QChar c)
{
    return c.isLowSurrogate();
}

} // namespace

TextChange NarrowTextChange(QStringView oldLines, QStringView newLines, int regionStart, int tail)
{
    const int oldSize = int(oldLines.size());
    const int newSize = int(newLines.size());
    int start = std::clamp(regionStart, 0, std::min(oldSize, newSize));
    int back = std::clamp(tail, 0, std::min(oldSize, newSize) - start);
    // A report that does not fit both texts is taken as covering all of them.
    if (oldSize - back < start || newSize - back < start) {
        start = 0;
        back = 0;
    }
    int oldEnd = oldSize - back;
    int newEnd = newSize - back;
    // Trimming the front first puts an insertion among equal units as late as it can go: "aa" to
    // "aaa" is reported at column 2.
    while (start < oldEnd && start < newEnd && oldLines[start] == newLines[start])
        ++start;
    while (oldEnd > start && newEnd > start && oldLines[oldEnd - 1] == newLines[newEnd - 1]) {
        --oldEnd;
        --newEnd;
    }
    // Two characters can share the high half and differ in the low one; the shared half then joins
    // the change.
    if (start > 0 && isHigh(oldLines[start - 1]) &&
        ((start < oldSize && isLow(oldLines[start])) ||
         (start < newSize && isLow(newLines[start]))))
        --start;
    // Here the shared low half joins it. Both ends move together, so the tail stays equally long
    // in both texts.
    if ((oldEnd < oldSize && isLow(oldLines[oldEnd]) && oldEnd > start &&
         isHigh(oldLines[oldEnd - 1])) ||
        (newEnd < newSize && isLow(newLines[newEnd]) && newEnd > start &&
         isHigh(newLines[newEnd - 1]))) {
        ++oldEnd;
        ++newEnd;
    }

    TextChange change;
    const QStringView before = oldLines.left(start);
    change.line = int(before.count(u'\n'));
    const qsizetype lastBreak = before.lastIndexOf(u'\n');
    change.column = int(start - (lastBreak < 0 ? 0 : lastBreak + 1));
    change.unitsRemoved = oldEnd - start;
    change.removed = oldLines.mid(start, oldEnd - start).toString();
    change.inserted = newLines.mid(start, newEnd - start).toString();
    return change;
}

int JoinedTextBytes(QStringView joined)
{
    return GbkPositionMap::textBytes(joined) + int(joined.count(u'\n'));
}
