#pragma once
// Where a current-sentence translation works: the selection of the original
// pane widened to whole sentences, the same entries' range in the
// translation pane, the entries it replaces and where the new ones go.
//
// Rule for the tables: every entry whose sentence lies in the widened range
// is removed and the new entries take its place, so the tables stay ordered
// and paired entry for entry. This matters in the two cases where the range
// starts at a sentence that the selection itself does not touch (a selection
// in the gap after a sentence that does not reach the next one, and one that
// starts before the first sentence while the last touched entry is the
// first): that sentence is translated again, so its old entry goes as well.
// Only a selection wholly before the first sentence removes nothing. An
// empty entry (its sentence deleted) at the range's start lies in the range.

#include "SentenceSpan.h"

struct RetranslationPlan
{
    int originalStart = 0;
    int originalEnd = 0;
    int translationStart = 0;
    int translationEnd = 0;
    int removeFirst = 0;
    int removeCount = 0;
    int insertIndex = 0;
};

// false when the original table is empty. originalBytes and translationBytes
// are the lengths of the two texts.
bool PlanRetranslation(const SentenceTable& original, const SentenceTable& translation,
                       int originalBytes, int translationBytes, int a, int b,
                       RetranslationPlan& plan);

// Removes the planned entries from a table (entries beyond its end are ignored).
void RemovePlannedEntries(SentenceTable& table, const RetranslationPlan& plan);

// Adds delta to the start of every entry from index on.
void ShiftStarts(SentenceTable& table, int index, int delta);
