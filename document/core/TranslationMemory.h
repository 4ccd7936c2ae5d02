#pragma once
// The translation memory: sentence pairs kept per user in an SQLite database
// (one table keyed by direction and the normalised source sentence), so that
// a sentence translated once, or corrected by the user, comes back without
// the engine. Several program instances share the file: it runs in WAL mode
// and a writer that finds it locked waits for the other one.
//
// A pair a person made is never replaced by an engine's. An engine's pair
// carries the stamp of the engine's inputs it was made from (its user
// dictionary, professional dictionaries, options: EngineInputsStamp) and is
// found only by a lookup with the same stamp; a person's is found by every one.
//
// The database is worked on by a thread of its own, in the order of the
// calls: an engine's pairs handed over with storeLater are stored while the
// caller goes on, and every later call (a lookup, a count, clearing, closing)
// comes after them; a lookup then runs on the caller's thread. The hashes of
// each direction's keys are kept in memory, so that a sentence the memory
// lacks costs no database search.

#include <QString>
#include <QStringView>
#include <future>
#include <memory>
#include <optional>
#include <vector>

struct MemoryPair
{
    QString source;
    QString target;
};

class CTranslationMemory
{
public:
    // Opens (and creates) the database at path; isOpen() says whether it worked.
    explicit CTranslationMemory(const QString& path);
    // Stores what was handed over first.
    ~CTranslationMemory();
    CTranslationMemory(const CTranslationMemory&) = delete;
    CTranslationMemory& operator=(const CTranslationMemory&) = delete;

    bool isOpen() const { return m_bOpen; }

    // The key of a sentence: surrounding white space dropped, every run of
    // white space inside one space.
    static QString normalise(QStringView sentence);
    // A hash of normalise(sentence) that stays the same from run to run,
    // computed without building the key.
    static qint64 keyHash(QStringView sentence);
    // The memory keeps a pair only with a key (normalise of its source) and a
    // translation that is not blank.
    static bool keeps(const QString& key, const QString& target)
    {
        return !key.isEmpty() && !target.trimmed().isEmpty();
    }

    // The stored translation of each source (in the same order) that a person
    // made or an engine made from the inputs stamped inputs; nothing for
    // another sentence.
    std::vector<std::optional<QString>> lookup(int direction, qint64 inputs,
                                               const std::vector<QStringView>& sources);
    // The same, answered on the memory's thread while the caller goes on; the
    // texts the sources view must stay until the answer is there.
    std::future<std::vector<std::optional<QString>>> lookupLater(int direction, qint64 inputs,
                                                                 std::vector<QStringView> sources);
    // Stores the pairs in one transaction; empty sources and targets are left
    // out. human: a person made them (they then replace any pair; an engine's
    // replaces only an engine's); else an engine made them from the inputs
    // stamped inputs.
    bool store(int direction, const QString& engine, const std::vector<MemoryPair>& pairs,
               bool human, qint64 inputs = 0);
    // An engine's pairs, stored in the background.
    void storeLater(int direction, const QString& engine, qint64 inputs,
                    std::vector<MemoryPair> pairs);
    // Removes every pair of the direction.
    bool clear(int direction);
    // Pairs stored for the direction; -1 on an error.
    int count(int direction);
    // No pair would answer a lookup with these inputs (none of a person's, none
    // of an engine's with this stamp); true also when the memory cannot be read.
    bool answersNothing(int direction, qint64 inputs);

    struct Entry
    {
        QString source;
        QString target;
        QString engine;
        bool human = false;
        // An engine's stamp; none for a person's pair or one from before stamps.
        std::optional<qint64> inputs;
    };
    std::optional<Entry> entry(int direction, QStringView source);

private:
    class CWorker;
    std::unique_ptr<CWorker> m_pWorker;
    bool m_bOpen = false;
};
