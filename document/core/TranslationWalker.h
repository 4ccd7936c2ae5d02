#pragma once
// The walk over paragraphs and sentences that both translations share: the
// engine finds the sentences of each paragraph, translates them one by one,
// and the walker records where each sentence and its translation lie in GBK
// bytes. The text stays UTF-16 throughout, so characters GBK lacks reach the
// engine as they are; only the positions are measured in GBK.
//
// Paragraphs go to the engine a buffer at a time (one round trip to the
// engine host); the walker takes the sentences back in order and asks its
// questions between them as if they came one by one. A whole-text run queues
// the next buffer before it takes one, so the host never waits for the window.

#include "EditedPairs.h"
#include "EngineWalk.h"
#include "ParagraphBuilder.h"
#include "SentenceSpan.h"
#include "TranslationMemory.h"

#include <QString>
#include <QStringView>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CDocText;
class CTransEngine;
class ITranslationObserver;

enum class WalkResult
{
    Completed,
    Cancelled,
    Failed,
    // The engine itself failed (crashed, hung, answered nonsense); the
    // binding's FaultMessage says how.
    EngineFailed
};

class CTranslationWalker
{
public:
    static constexpr int kSharedUnits = 8192;
    static constexpr int kLongSentence = 1024;
    // Units of paragraphs sent to the engine in one request: enough that the
    // engine's host goes on translating while the window paints.
    static constexpr int kBufferUnits = 262144;

    CTranslationWalker(CTransEngine& engine, ITranslationObserver& observer);

    // How translateText builds the engine's paragraphs: line by line (the
    // default), or with wrapped lines joined. Positions stay those of the text.
    void setLineJoining(LineJoining joining) { m_joining = joining; }

    // The whole-text run: the translation is handed to the observer piece by
    // piece ("\r\n" after each paragraph) and both tables are filled. A text
    // without a final line break is walked as if it had one.
    WalkResult translateText(QStringView text, SentenceTable& original, SentenceTable& translation);
    // The same over a document's text, read out of it a piece of whole lines
    // of about pieceUnits at a time, so that no slice of the run reads all of
    // it; with wrapped lines joined a piece ends after an empty line, which no
    // paragraph runs across.
    WalkResult translateText(const CDocText& text, SentenceTable& original,
                             SentenceTable& translation, int pieceUnits = kPieceUnits);
    static constexpr int kPieceUnits = 1 << 21;

    // One piece of a re-translated selection (no line break inside): the
    // translation is appended to result, the entries are inserted at index,
    // and p, q and index advance. Progress is reported as p - p0.
    WalkResult translateSelectedParagraph(QStringView paragraph, QString& result, int& p, int& q,
                                          int& index, SentenceTable& original,
                                          SentenceTable& translation, int p0);

    // Units of the last engine buffer used (8 * n for an own buffer); for tests.
    int lastCapacity() const { return m_nLastCapacity; }

    // Every sentence the engine translates is stored in memory; with lookup,
    // a sentence found there is taken from it without the engine: a person's
    // pair, or an engine's made from the inputs this engine was loaded with.
    // The direction is the engine's.
    void setMemory(CTranslationMemory* memory, bool lookup);
    // Sentences taken from the memory so far.
    int memoryHits() const { return m_nMemoryHits; }
    // With a memory: the hashes of every pair the walk put into the tables, in
    // their order (what the document remembers to find a person's corrections).
    std::vector<PairKeys> takePairKeys() { return std::exchange(m_pairKeys, {}); }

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

    // Where a buffered paragraph came from in the text; its map when lines
    // were joined.
    struct Source
    {
        QStringView text;
        EngineParagraph map;

        QStringView units(int offset, int n) const;
    };

    CTransEngine& m_engine;
    ITranslationObserver& m_observer;
    LineJoining m_joining = LineJoining::None;
    std::u16string m_sentence;
    int m_nLastCapacity = 0;
    CTranslationMemory* m_pMemory = nullptr;
    bool m_bLookup = false;
    int m_nMemoryHits = 0;
    std::vector<MemoryPair> m_toStore;
    std::vector<PairKeys> m_pairKeys;
    // Pairs handed to the memory's thread at once, stored there in one
    // transaction. New rows go to the table's end, so a transaction writes
    // few pages besides the key index's, and a run's last pairs are stored
    // soon after it.
    static constexpr std::size_t kStoreBatch = 4096;
    struct StoreAtEnd
    {
        CTranslationWalker& walker;
        ~StoreAtEnd() { walker.storeTranslated(); }
    };

    WalkResult translatePiece(QStringView text, SentenceTable& original, SentenceTable& translation,
                              int& p, int& q);
    WalkResult walkBuffer(const Walk& walk, std::vector<WalkParagraph>& paragraphs,
                          const std::vector<Source>& sources, int& p, int& q);
    // A buffer whose walk is under way, to be taken.
    struct Sent
    {
        std::vector<WalkParagraph> paragraphs;
        std::vector<Source> sources;
    };
    static WalkOptions walkOptions(const Walk& walk);
    // Takes the walk already begun over paragraphs; queued, if any, is the
    // walk queued behind it.
    WalkResult walkEngine(const Walk& walk, std::vector<WalkParagraph>& paragraphs,
                          const std::vector<Source>& sources, int& p, int& q,
                          const std::vector<WalkParagraph>* queued);
    // The walk with the memory: the engine splits the buffer, the memory is
    // asked for all its sentences at once, and the engine translates the rest.
    // A whole-text run splits the next buffer while the memory looks up this
    // one, and takes this one after it.
    struct Split
    {
        std::vector<WalkParagraph> paragraphs;
        std::vector<Source> sources;
        std::vector<WalkRecord> records;
        // Views into paragraphs.
        std::vector<QStringView> sentences;
        std::future<std::vector<std::optional<QString>>> found;
        // The memory is done with the views first.
        ~Split();
    };
    WalkResult splitBuffer(const Walk& walk, Split& split);
    WalkResult takeBuffer(const Walk& walk, Split& split, int& p, int& q);
    void storeTranslated();
    void paragraphEnd(const Walk& walk, const std::u16string& text, int offset, int& p, int& q);
    // A sentence the engine translated (result 0) or failed on, or one the
    // memory had; source: its units in the text, sent: as the engine got them.
    WalkResult takeSentence(const Walk& walk, QStringView source, QStringView sent, int result,
                            const std::u16string& translation, int& p, int& q,
                            bool fromMemory = false);
    // A long sentence the user let through: translated on its own.
    WalkResult translateLong(const Walk& walk, const std::u16string& paragraph, int offset, int n,
                             QStringView source, int& p, int& q);
    WalkResult engineFailure() const;
};
