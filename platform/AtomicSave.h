#pragma once
// Saving a file from Qt code: the rule of AtomicFile (regular targets only,
// links followed to their target, synced before the rename, refused
// otherwise), with Qt strings and a reason the user can be shown.

#include "AtomicFile.h"

#include <QByteArrayView>
#include <QString>

class AtomicSave
{
public:
    explicit AtomicSave(const QString& path, AtomicFile::Access access = AtomicFile::Access::Umask);

    bool open();
    bool write(QByteArrayView bytes);
    // False (nothing replaced) when anything failed since open().
    bool commit();
    // The new file takes the place of path instead (same rule).
    bool commitAs(const QString& path);
    // To disk ahead of commit(), which then only renames.
    bool sync();
    // One sync of the file system for many files (AtomicFile::writeOut()).
    bool writeOut();
    bool startWriteOut() { return m_file.startWriteOut() == 0; }
    bool fileSystemSyncs(dev_t& fileSystem) const { return m_file.fileSystemSyncs(fileSystem); }
    int syncFileSystem() const;
    bool synced(int error);
    std::size_t size() const { return m_file.size(); }
    // The folder of a commit is synced by the caller, with syncFolder(), which
    // syncs the folder that holds path.
    void deferFolderSync() { m_file.deferFolderSync(); }
    static void syncFolder(const QString& path);
    void cancel() { m_file.cancel(); }

    // 0, an errno or AtomicFile::kNotRegular; SystemErrorText() words it.
    int error() const { return m_file.error(); }
    QString errorString() const;

    // The whole save in one call; 0 or the error.
    static int writeFile(const QString& path, QByteArrayView bytes,
                         AtomicFile::Access access = AtomicFile::Access::Umask);

private:
    QString m_path;
    AtomicFile m_file;
};
