#pragma once
// The register of files that open documents were loaded from or saved to,
// kept by the main frame so that changes made by other programs can be offered
// for reload. One stamp per path and at most one per document.

#include "FileStamp.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

class FileStampRegister
{
public:
    struct Entry
    {
        FileStamp stamp;
        QPointer<QObject> owner;
    };
    struct Change
    {
        QString path;
        QPointer<QObject> owner;
    };

    // Records the file's current stamp for owner, replacing the stamp under
    // path and any other stamp of owner. Returns false and changes nothing
    // when the file's information cannot be read.
    bool RegisterFileStamp(const QString& path, QObject* owner);

    void remove(const QString& path);
    void removeOwner(const QObject* owner);

    const Entry* find(const QString& path) const;
    QStringList paths() const { return m_entries.keys(); }
    int size() const { return int(m_entries.size()); }

    // The file's modification time differs from its stamp's. A file that
    // cannot be examined (deleted, moved away) counts as unchanged.
    bool hasChanged(const QString& path) const;
    // Every changed file, in path order.
    QList<Change> changedFiles() const;

private:
    QMap<QString, Entry> m_entries;
};
