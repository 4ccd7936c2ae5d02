#pragma once
// The renames of a run's outputs reach the disk with their folders, synced
// once for many files (every kFilesPerSync outputs and when the run ends)
// rather than after each. Every output's bytes are synced before its rename,
// so a crash can lose the latest renames, never a file's contents.

#include <QString>
#include <set>

class CBatchFolderSync
{
public:
    static constexpr int kFilesPerSync = 64;

    CBatchFolderSync() = default;
    ~CBatchFolderSync(); // syncs what is left
    CBatchFolderSync(const CBatchFolderSync&) = delete;
    CBatchFolderSync& operator=(const CBatchFolderSync&) = delete;

    // An output was committed at path (or a partial kept beside it).
    void committed(const QString& path);
    void syncAll();

private:
    std::set<QString> m_folders;
    int m_nFiles = 0;
};
