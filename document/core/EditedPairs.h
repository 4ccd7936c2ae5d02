#pragma once
// Which translation sentences a person changed: after a run the pairs are
// remembered as they came from the engine or the memory, and later the pairs
// whose source is unchanged but whose translation differs are the person's.
// Only hashes are kept. The pairs an edit touched since are marked, so that
// finding the changes reads those pairs only, not the whole document.

#include "SentenceSpan.h"
#include "TranslationMemory.h"

#include <QHash>
#include <QString>
#include <map>
#include <vector>

class CDocText;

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
    // The marked pairs are remembered as they are now.
    void rememberChanged(const CDocText& original, const CDocText& translation);
    // After a current-sentence run, the pairs it made (what it marked itself
    // needs no reading); every pair when all were marked.
    void rememberRun(const CDocText& original, const CDocText& translation,
                     const std::vector<PairKeys>& pairs);
    // Nothing is known: every pair counts as changed.
    void clear();

    // An edit of either text put bytes [pos, pos + bytes) in; table is that
    // text's, already in step with the edit.
    void markEdit(const SentenceTable& table, int pos, int bytes);
    // A text or table was replaced as a whole.
    void markAll() { m_bAllChanged = true; }

    // The marked pairs that a person changed; every marked pair is
    // remembered as it is now (one whose source changed as well).
    std::vector<MemoryPair> takeEdited(const CDocText& original, const CDocText& translation);
    bool isEmpty() const { return m_targets.isEmpty(); }

private:
    // Key hash of the source -> key hash of the translation.
    QHash<qint64, qint64> m_targets;
    // Marked pairs as disjoint ranges: first -> last (inclusive).
    std::map<int, int> m_changed;
    bool m_bAllChanged = true;

    void mark(int first, int last);
    void forgetMarks();
    // Calls take for each marked pair, all of them when every pair is.
    template <typename Take>
    void forEachChanged(const CDocText& original, const CDocText& translation, Take take);
};
