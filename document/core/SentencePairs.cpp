/*
 * Cuts two texts into sentence pairs by walking both tables in step, turning GBK byte positions
 * into string positions on the way.
 */
#include "SentencePairs.h"

#include "ForwardMeasure.h"

#include <algorithm>

namespace {

QString span(const QString& text, ForwardMeasure& measure, const SentenceSpan& entry)
{
    // A negative length puts end() before the start; raising it to the start makes b equal a,
    // which gives an empty string.
    const int a = measure.unitsAt(std::max(entry.start, 0));
    const int b = measure.unitsAt(std::max(entry.end(), entry.start));
    return b > a ? text.mid(a, b - a) : QString();
}

} // namespace

std::vector<MemoryPair> SentencePairs(const QString& original, const SentenceTable& originalTable,
                                      const QString& translation,
                                      const SentenceTable& translationTable)
{
    std::vector<MemoryPair> pairs;
    const std::size_t count = std::min(originalTable.size(), translationTable.size());
    pairs.reserve(count);
    // Each text keeps one measure for the whole loop, as the tables ask for positions in text
    // order.
    ForwardMeasure org(original);
    ForwardMeasure trans(translation);
    for (std::size_t k = 0; k < count; ++k)
        pairs.push_back(
            {span(original, org, originalTable[k]), span(translation, trans, translationTable[k])});
    return pairs;
}
