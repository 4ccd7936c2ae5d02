#pragma once
// The document's sentence pairs as text: entry k of the original table with
// entry k of the translation table, each span cut out of its text. Spans are
// clamped to their texts; entries without a partner are left out.

#include "SentenceSpan.h"
#include "TranslationMemory.h"

#include <QString>
#include <QStringView>
#include <functional>
#include <vector>

std::vector<MemoryPair> SentencePairs(const QString& original, const SentenceTable& originalTable,
                                      const QString& translation,
                                      const SentenceTable& translationTable);

// The same pairs as views into the texts, handed to take one by one.
void ForEachSentencePair(const QString& original, const SentenceTable& originalTable,
                         const QString& translation, const SentenceTable& translationTable,
                         const std::function<void(QStringView, QStringView)>& take);
