#include "SentenceTable.h"

#include <algorithm>

namespace {

// Index of the entry a position belongs to, for a position at or after the
// first entry's start: the first entry i that is the last one or whose
// successor starts after the position. Starts are non-decreasing, so this is
// the count of entries 1..c-1 starting at or before pos.
int locate(const SentenceTable& table, int pos, int& inside)
{
    // The search leaves out entry 0, so the distance from begin() + 1 is the owner's index. With
    // starts 0, 10, 20 and pos 12 it stops at 20, giving entry 1. The table must not be empty.
    auto it = std::upper_bound(table.begin() + 1, table.end(), pos,
                               [](int p, const SentenceSpan& e) { return p < e.start; });
    const int i = int(it - (table.begin() + 1));
    const SentenceSpan& e = table[size_t(i)];
    inside = (e.start <= pos && pos < e.end()) ? 1 : 0;
    return i;
}

// The last entry that loses some of its text when the d bytes from a on go; -1 when none does.
int lastEntryLosing(const SentenceTable& table, int d, int a)
{
    SentenceLookup at;
    if (FindSentences(table, a, a + d, at) == 2 || at.bBeforeAll)
        return -1;
    // Ends do not decrease, so the walk back stops at the first entry that ends by a.
    for (int k = at.last; k >= 0 && table[std::size_t(k)].end() > a; --k) {
        const SentenceSpan& e = table[std::size_t(k)];
        if (e.length > 0 && e.start < a + d)
            return k;
    }
    return -1;
}

} // namespace

int FindSentences(const SentenceTable& table, int a, int b, SentenceLookup& out)
{
    out = SentenceLookup{};
    if (table.empty())
        return 2;
    const int firstStart = table.front().start;
    if (a < firstStart) {
        out.aBeforeAll = 1;
    } else {
        out.first = locate(table, a, out.firstInside);
    }
    if (b < firstStart) {
        out.bBeforeAll = 1;
        return 1;
    }
    // b >= a, so the entry of b is never before the entry of a.
    out.last = locate(table, b, out.lastInside);
    return 1;
}

int SentenceAtCaret(const SentenceTable& table, int pos, int lineStart, int lineEnd)
{
    SentenceLookup at;
    if (FindSentences(table, pos, pos, at) == 2)
        return -1;
    if (at.firstInside)
        return at.first;
    const int count = int(table.size());
    int best = -1;
    int bestDistance = 0;
    for (const int i : {at.aBeforeAll ? -1 : at.first, at.aBeforeAll ? 0 : at.first + 1}) {
        if (i < 0 || i >= count)
            continue;
        const SentenceSpan& e = table[size_t(i)];
        // Ends are exclusive, so an entry ending exactly at lineStart does not reach the line.
        if (e.length <= 0 || e.start > lineEnd || e.end() <= lineStart)
            continue;
        const int distance = pos < e.start ? e.start - pos : pos - e.end();
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void AdjustForInsert(SentenceTable& table, int d, int p)
{
    SentenceLookup at;
    if (FindSentences(table, p, p, at) == 2)
        return;
    if (at.aBeforeAll) {
        for (SentenceSpan& e : table)
            e.start += d;
        return;
    }
    const size_t i = size_t(at.first);
    // An insert at an entry's first byte lengthens it; one at its end falls into the gap or to an
    // entry starting there.
    if (at.firstInside)
        table[i].length += d;
    for (size_t k = i + 1; k < table.size(); ++k)
        table[k].start += d;
}

void AdjustForDelete(SentenceTable& table, int d, int a)
{
    SentenceLookup at;
    if (FindSentences(table, a, a + d, at) == 2)
        return;
    const size_t i = size_t(at.first);
    const size_t j = size_t(at.last);
    const int cutEnd = a + d;

    if (at.aBeforeAll) {
        if (at.bBeforeAll) {
            for (SentenceSpan& e : table)
                e.start -= d;
            return;
        }
        if (at.lastInside) {
            for (size_t k = 0; k < j; ++k)
                table[k] = {a, 0};
            // The length needs the old start, so it is set first. For {10, 8} with a = 5 and d =
            // 8, cutEnd is 13 and 18 - 13 = 5 bytes remain, now starting at 5.
            table[j].length += table[j].start - cutEnd;
            table[j].start = a;
        } else {
            for (size_t k = 0; k <= j; ++k)
                table[k] = {a, 0};
        }
        for (size_t k = j + 1; k < table.size(); ++k)
            table[k].start -= d;
        return;
    }

    if (at.firstInside) {
        if (at.lastInside && i == j)
            table[i].length -= d;
        else
            table[i].length = a - table[i].start;
    }
    for (size_t k = i + 1; k < j; ++k)
        table[k] = {a, 0};
    if (i < j) {
        if (at.lastInside)
            table[j].length += table[j].start - cutEnd;
        else
            table[j].length = 0;
        table[j].start = a;
    }
    for (size_t k = j + 1; k < table.size(); ++k)
        table[k].start -= d;
}

RetypedEntry AdjustForChange(SentenceTable& table, int pos, int removed, int added,
                             RetypedEntry retyped)
{
    if (table.empty())
        return {};
    if (removed > 0) {
        const int losing = lastEntryLosing(table, removed, pos);
        AdjustForDelete(table, removed, pos);
        // Taken up to its end (or wholly): what comes in at the cut replaces that text.
        retyped = losing >= 0 && table[std::size_t(losing)].end() == pos ? RetypedEntry{losing, pos}
                                                                         : RetypedEntry{};
    }
    if (added <= 0)
        return retyped;
    const std::size_t i = std::size_t(retyped.index);
    if (retyped.index < 0 || i >= table.size() || retyped.end != pos || table[i].end() != pos) {
        AdjustForInsert(table, added, pos);
        return {};
    }
    table[i].length += added;
    for (std::size_t k = i + 1; k < table.size(); ++k)
        table[k].start += added;
    retyped.end += added;
    return retyped;
}
