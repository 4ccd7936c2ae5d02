#include "SentencePairs.h"

#include "ForwardMeasure.h"

#include <algorithm>

namespace {

QStringView span(const QString& text, ForwardMeasure& measure, const SentenceSpan& entry)
{
    const int a = measure.unitsAt(std::max(entry.start, 0));
    const int b = measure.unitsAt(std::max(entry.end(), entry.start));
    return b > a ? QStringView(text).mid(a, b - a) : QStringView();
}

} // namespace

void ForEachSentencePair(const QString& original, const SentenceTable& originalTable,
                         const QString& translation, const SentenceTable& translationTable,
                         const std::function<void(QStringView, QStringView)>& take)
{
    const std::size_t count = std::min(originalTable.size(), translationTable.size());
    ForwardMeasure org(original);
    ForwardMeasure trans(translation);
    for (std::size_t k = 0; k < count; ++k)
        take(span(original, org, originalTable[k]), span(translation, trans, translationTable[k]));
}

std::vector<MemoryPair> SentencePairs(const QString& original, const SentenceTable& originalTable,
                                      const QString& translation,
                                      const SentenceTable& translationTable)
{
    std::vector<MemoryPair> pairs;
    pairs.reserve(std::min(originalTable.size(), translationTable.size()));
    ForEachSentencePair(original, originalTable, translation, translationTable,
                        [&pairs](QStringView source, QStringView target) {
                            pairs.push_back({source.toString(), target.toString()});
                        });
    return pairs;
}
