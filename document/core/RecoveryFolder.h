#pragma once
// The per-user folder of recovery files. Each running program holds a lock
// file of its own there for its whole life, and names its recovery files
// after it; a recovery file whose lock nobody holds belongs to a program that
// ended without cleaning up (it crashed or was killed), so several programs
// running side by side never offer each other's documents.

#include <QByteArray>
#include <QString>
#include <QStringList>

class CRecoveryFolder
{
public:
    // folder ends in "/"; empty: the user's recovery folder.
    explicit CRecoveryFolder(const QString& folder = QString());
    ~CRecoveryFolder();
    CRecoveryFolder(const CRecoveryFolder&) = delete;
    CRecoveryFolder& operator=(const CRecoveryFolder&) = delete;

    // Makes the folder and takes this program's lock; false when it cannot.
    bool claim();
    QString folder() const { return m_strFolder; }

    // Writes a document's recovery file atomically; false (logged) on failure.
    bool write(quint64 document, const QByteArray& bytes);
    void remove(quint64 document);

    // Recovery files left by programs that are gone, oldest first.
    QStringList orphans() const;
    // Removes an orphan, and its program's lock file once it has no more.
    void discard(const QString& path) const;
    // Removes what programs that are gone left besides their recovery files:
    // the new file of a write that a kill cut short, and the lock of a
    // program that ended with no recovery file. A lock made in the last
    // minute is left, as its program may not hold it yet.
    void sweep() const;

private:
    QString m_strFolder;
    QString m_strInstance;
    int m_nLockFd = -1;

    QString fileFor(quint64 document) const;
};
