#pragma once
// Which translation sentences a person changed: after a run the pairs are
// remembered as they came from the engine or the memory, and later the pairs
// whose source is unchanged but whose translation differs are the person's.
// Only hashes are kept.

#include "SentenceSpan.h"
#include "TranslationMemory.h"

#include <QHash>
#include <QString>
#include <vector>

// The key hashes of a pair's source and translation.
struct PairKeys
{
    qint64 source = 0;
    qint64 target = 0;
};

class CEditedPairs
{
public:
    // Replaces what is remembered with the document's pairs.
    void remember(const QString& original, const SentenceTable& originalTable,
                  const QString& translation, const SentenceTable& translationTable);
    // The same from the pairs' hashes, as a run made them.
    void remember(const std::vector<PairKeys>& pairs);
    // The pairs changed since; they are remembered as they are now.
    std::vector<MemoryPair> takeEdited(const QString& original, const SentenceTable& originalTable,
                                       const QString& translation,
                                       const SentenceTable& translationTable);
    bool isEmpty() const { return m_targets.isEmpty(); }

private:
    // Key hash of the source -> key hash of the translation.
    QHash<qint64, qint64> m_targets;
};
