/*
 * Finds pairs whose translation no longer has the remembered hash, comparing normalised texts.
 * remember() sets the state to compare with and takeEdited() moves it on, so the same edit is
 * reported once.
 */
#include "EditedPairs.h"

void CEditedPairs::remember(const std::vector<MemoryPair>& pairs)
{
    m_targets.clear();
    for (const MemoryPair& pair : pairs)
        m_targets.insert(CTranslationMemory::normalise(pair.source),
                         qHash(CTranslationMemory::normalise(pair.target)));
}

std::vector<MemoryPair> CEditedPairs::takeEdited(const std::vector<MemoryPair>& pairs)
{
    std::vector<MemoryPair> edited;
    for (const MemoryPair& pair : pairs) {
        const QString source = CTranslationMemory::normalise(pair.source);
        const auto known = m_targets.find(source);
        // A source that was not remembered is new or was itself changed, so its pair is passed
        // over.
        if (known == m_targets.end())
            continue;
        const QString target = CTranslationMemory::normalise(pair.target);
        const size_t hash = qHash(target);
        // An emptied translation is not reported and keeps its old hash.
        if (*known == hash || target.isEmpty())
            continue;
        *known = hash;
        edited.push_back(pair);
    }
    return edited;
}
