#pragma once
// The translation memory: sentence pairs kept per user in an SQLite database
// (one table keyed by direction and the normalised source sentence), so that
// a sentence translated once, or corrected by the user, comes back without
// the engine. Several program instances share the file: it runs in WAL mode
// and a writer that finds it locked waits for the other one.
//
// A pair a person made is never replaced by an engine's.

#include <QString>
#include <QStringView>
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
    ~CTranslationMemory();
    CTranslationMemory(const CTranslationMemory&) = delete;
    CTranslationMemory& operator=(const CTranslationMemory&) = delete;

    bool isOpen() const { return m_bOpen; }

    // The key of a sentence: surrounding white space dropped, every run of
    // white space inside one space.
    static QString normalise(QStringView sentence);

    // The stored translation of each source (in the same order), nothing for
    // a sentence not stored. One read transaction for all of them.
    std::vector<std::optional<QString>> lookup(int direction,
                                               const std::vector<QStringView>& sources);
    // Stores the pairs in one transaction; empty sources and targets are left
    // out. human: a person made them (they then replace any pair; an engine's
    // replaces only an engine's).
    bool store(int direction, const QString& engine, const std::vector<MemoryPair>& pairs,
               bool human);
    // Removes every pair of the direction.
    bool clear(int direction);
    // Pairs stored for the direction; -1 on an error.
    int count(int direction);
    // True also when the memory cannot be read.
    bool isEmpty(int direction);

    struct Entry
    {
        QString source;
        QString target;
        QString engine;
        bool human = false;
    };
    std::optional<Entry> entry(int direction, QStringView source);

private:
    QString m_strConnection;
    bool m_bOpen = false;

    bool exec(const QString& statement);
    bool walMode();
};
