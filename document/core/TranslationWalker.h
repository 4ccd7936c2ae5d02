#pragma once
// The walk over paragraphs and sentences that both translations share: the
// engine finds the sentences of each paragraph, translates them one by one,
// and the walker records where each sentence and its translation lie in GBK
// bytes. The text stays UTF-16 throughout, so characters GBK lacks reach the
// engine as they are; only the positions are measured in GBK.

#include "SentenceSpan.h"

#include <QString>
#include <QStringView>
#include <string>
#include <vector>

class CTransEngine;
class ITranslationObserver;

enum class WalkResult
{
    Completed,
    Cancelled,
    Failed
};

class CTranslationWalker
{
public:
    static constexpr int kSharedUnits = 8192;
    static constexpr int kLongSentence = 1024;

    CTranslationWalker(CTransEngine& engine, ITranslationObserver& observer);

    // The whole-text run: the translation is handed to the observer piece by
    // piece ("\r\n" after each paragraph) and both tables are filled. A text
    // without a final line break is walked as if it had one.
    WalkResult translateText(QStringView text, SentenceTable& original, SentenceTable& translation);

    // One piece of a re-translated selection (no line break inside): the
    // translation is appended to result, the entries are inserted at index,
    // and p, q and index advance. Progress is reported as p - p0.
    WalkResult translateSelectedParagraph(QStringView paragraph, QString& result, int& p, int& q,
                                          int& index, SentenceTable& original,
                                          SentenceTable& translation, int p0);

    // Units of the last engine buffer used (8 * n for an own buffer); for tests.
    int lastCapacity() const { return m_nLastCapacity; }

private:
    struct Walk
    {
        bool wholeText = true;
        QString* result = nullptr;
        int* index = nullptr;
        int p0 = 0;
        SentenceTable* original = nullptr;
        SentenceTable* translation = nullptr;
    };

    CTransEngine& m_engine;
    ITranslationObserver& m_observer;
    // 0 and the piece's translation appended, or the engine's failure.
    int translatePiece(const std::u16string& piece, QString& translated);
    std::vector<char16_t> m_shared;
    std::u16string m_paragraph;
    std::u16string m_sentence;
    int m_nLastCapacity = 0;

    WalkResult walkParagraph(const Walk& walk, int& p, int& q);
    WalkResult translateSentence(const Walk& walk, int& cursor, int n, int& p, int& q);
};
