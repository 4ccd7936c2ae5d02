/*
 * Finds the sentences for positions a and b by scanning for a from the start and for b from a's
 * sentence onwards, so b must not lie before a.
 */
#pragma once
// The lookup rule written as a plain scan, the reference the fast lookup must match.

#include "SentenceTable.h"

#include <cstddef>

inline int linearLocate(const SentenceTable& t, int from, int pos, int& inside)
{
    const int c = int(t.size());
    for (int i = from; i < c; ++i) {
        const SentenceSpan& e = t[std::size_t(i)];
        if (e.start <= pos && pos < e.end()) {
            inside = 1;
            return i;
        }
        // A gap belongs to the sentence before it: with spans 0-5 and 8-12, position 6 gives index
        // 0, not inside.
        if (i == c - 1 || (e.end() <= pos && pos < t[std::size_t(i) + 1].start)) {
            inside = 0;
            return i;
        }
    }
    inside = 0;
    return c - 1;
}

inline int linearFindSentences(const SentenceTable& t, int a, int b, SentenceLookup& out)
{
    out = SentenceLookup{};
    if (t.empty())
        return 2;
    if (a < t.front().start)
        out.aBeforeAll = 1;
    else
        out.first = linearLocate(t, 0, a, out.firstInside);
    if (b < t.front().start) {
        out.bBeforeAll = 1;
        return 1;
    }
    out.last = linearLocate(t, out.first, b, out.lastInside);
    return 1;
}
