#include "EditedPairs.h"

#include "SentencePairs.h"

void CEditedPairs::remember(const QString& original, const SentenceTable& originalTable,
                            const QString& translation, const SentenceTable& translationTable)
{
    m_targets.clear();
    m_targets.reserve(qsizetype(std::min(originalTable.size(), translationTable.size())));
    ForEachSentencePair(original, originalTable, translation, translationTable,
                        [this](QStringView source, QStringView target) {
                            m_targets.insert(CTranslationMemory::keyHash(source),
                                             CTranslationMemory::keyHash(target));
                        });
}

void CEditedPairs::remember(const std::vector<PairKeys>& pairs)
{
    m_targets.clear();
    m_targets.reserve(qsizetype(pairs.size()));
    for (const PairKeys& pair : pairs)
        m_targets.insert(pair.source, pair.target);
}

std::vector<MemoryPair> CEditedPairs::takeEdited(const QString& original,
                                                 const SentenceTable& originalTable,
                                                 const QString& translation,
                                                 const SentenceTable& translationTable)
{
    std::vector<MemoryPair> edited;
    ForEachSentencePair(original, originalTable, translation, translationTable,
                        [&](QStringView source, QStringView target) {
                            const auto known = m_targets.find(CTranslationMemory::keyHash(source));
                            if (known == m_targets.end() || target.trimmed().isEmpty())
                                return;
                            const qint64 hash = CTranslationMemory::keyHash(target);
                            if (*known == hash)
                                return;
                            *known = hash;
                            edited.push_back({source.toString(), target.toString()});
                        });
    return edited;
}
