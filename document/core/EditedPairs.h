#pragma once
// Which translation sentences a person changed: after a run the pairs are
// remembered as they came from the engine or the memory, and later the pairs
// whose source is unchanged but whose translation differs are the person's.
// Only hashes are kept.

#include "TranslationMemory.h"

#include <QHash>
#include <vector>

class CEditedPairs
{
public:
    // Replaces what is remembered.
    void remember(const std::vector<MemoryPair>& pairs);
    // The pairs changed since; they are remembered as they are now.
    std::vector<MemoryPair> takeEdited(const std::vector<MemoryPair>& pairs);
    bool isEmpty() const { return m_targets.isEmpty(); }

private:
    // Normalised source -> hash of the translation.
    QHash<QString, size_t> m_targets;
};
