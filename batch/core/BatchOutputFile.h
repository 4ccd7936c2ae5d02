#pragma once
// One output file of a batch run, saved by the atomic-save rule (AtomicSave.h):
// nothing replaces the target until commit(); discard() leaves it as it was.

#include "AtomicSave.h"

#include <QByteArrayView>
#include <QString>
#include <cerrno>

class CBatchOutputFile
{
public:
    explicit CBatchOutputFile(const QString& path);
    ~CBatchOutputFile(); // an uncommitted file is discarded

    bool open();
    bool write(QByteArrayView bytes);
    // To disk now; commit() then only renames.
    bool sync() { return m_bOpen && m_file.sync(); }
    // Synced with others, by CBatchSyncGroup.
    bool writeOut() { return m_bOpen && m_file.writeOut(); }
    bool startWriteOut() { return m_bOpen && m_file.startWriteOut(); }
    bool fileSystemSyncs(dev_t& fileSystem) const
    {
        return m_bOpen && m_file.fileSystemSyncs(fileSystem);
    }
    int syncFileSystem() const { return m_bOpen ? m_file.syncFileSystem() : EBADF; }
    bool synced(int error) { return m_bOpen && m_file.synced(error); }
    std::size_t size() const { return m_file.size(); }
    // Commits leave the folder to AtomicSave::syncFolder(), done once for many.
    void deferFolderSync() { m_file.deferFolderSync(); }
    bool commit();
    // The translation so far, under another name; the target stays as it was.
    bool commitAs(const QString& path);
    void discard();
    // Why open, write or commit failed (an errno or AtomicFile::kNotRegular).
    int error() const { return m_file.error(); }

private:
    AtomicSave m_file;
    bool m_bOpen = false;
};
