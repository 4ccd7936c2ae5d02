#include "RetranslationPlan.h"

#include "SentenceTable.h"

#include <algorithm>

namespace {

// The range of entries first ... last of one table, as the widening rule gives it.
void widen(const SentenceTable& table, int bytes, const SentenceLookup& l, int& start, int& end)
{
    const int count = int(table.size());
    const auto startOf = [&](int i) {
        return i < count ? std::clamp(table[std::size_t(i)].start, 0, bytes) : bytes;
    };
    start = l.aBeforeAll ? 0 : startOf(l.first);
    if (l.aBeforeAll && l.bBeforeAll)
        end = startOf(0);
    else
        end = l.last + 1 < count ? startOf(l.last + 1) : bytes;
    end = std::max(end, start);
}

} // namespace

bool PlanRetranslation(const SentenceTable& original, const SentenceTable& translation,
                       int originalBytes, int translationBytes, int a, int b,
                       RetranslationPlan& plan)
{
    SentenceLookup l;
    if (FindSentences(original, std::min(a, b), std::max(a, b), l) == 2)
        return false;
    // A sentence deleted together with the gap after it leaves an empty entry
    // where the next one starts; it lies at the range's start, so its old
    // translation goes too (the lookup passes over it, its gap being empty).
    while (!l.aBeforeAll && l.first > 0 && original[std::size_t(l.first - 1)].length == 0 &&
           original[std::size_t(l.first - 1)].start == original[std::size_t(l.first)].start)
        --l.first;
    plan = RetranslationPlan{};
    widen(original, originalBytes, l, plan.originalStart, plan.originalEnd);
    widen(translation, translationBytes, l, plan.translationStart, plan.translationEnd);
    if (!(l.aBeforeAll && l.bBeforeAll)) {
        plan.removeFirst = l.first;
        plan.removeCount = l.last - l.first + 1;
    }
    plan.insertIndex = l.first;
    return true;
}

void RemovePlannedEntries(SentenceTable& table, const RetranslationPlan& plan)
{
    const int count = int(table.size());
    const int first = std::clamp(plan.removeFirst, 0, count);
    const int last = std::clamp(plan.removeFirst + plan.removeCount, first, count);
    table.erase(table.begin() + first, table.begin() + last);
}

void ShiftStarts(SentenceTable& table, int index, int delta)
{
    for (std::size_t i = std::size_t(std::max(index, 0)); i < table.size(); ++i)
        table[i].start += delta;
}
