/*
 * Collects pointers to finished outputs and brings them to disk in one pass, keeping a byte total
 * so the caller knows when to stop adding. sync() splits the files by file system, writes each
 * share out, and ends with one file-system sync or with single syncs. The outputs stay the
 * caller's and must outlive sync().
 */
#include "BatchSyncGroup.h"

#include "BatchOutputFile.h"

#include <algorithm>

bool CBatchSyncGroup::joins(const CBatchOutputFile& out)
{
    dev_t fileSystem = 0;
    return out.fileSystemSyncs(fileSystem);
}

void CBatchSyncGroup::add(CBatchOutputFile& out)
{
    m_files.push_back(&out);
    m_nBytes += out.size();
}

bool CBatchSyncGroup::isFull() const
{
    // The limits are checked between adds, so a group may overshoot: 60 MiB plus a 10 MiB file
    // makes 70 MiB.
    return m_files.size() >= kMostFiles || m_nBytes >= kMostBytes;
}

void CBatchSyncGroup::sync()
{
    struct Member
    {
        dev_t fileSystem;
        CBatchOutputFile* out;
    };
    std::vector<Member> shared;
    for (CBatchOutputFile* out : m_files) {
        dev_t fileSystem = 0;
        if (m_files.size() > 1 && out->fileSystemSyncs(fileSystem))
            shared.push_back({fileSystem, out});
        else
            out->sync();
    }
    m_files.clear();
    m_nBytes = 0;
    // Sorting puts equal devices side by side, which the find_if below needs: devices 2, 1, 2
    // become 1, 2, 2, giving two ranges.
    std::stable_sort(shared.begin(), shared.end(),
                     [](const Member& a, const Member& b) { return a.fileSystem < b.fileSystem; });
    for (auto from = shared.begin(); from != shared.end();) {
        const auto end = std::find_if(from, shared.end(), [&](const Member& member) {
            return member.fileSystem != from->fileSystem;
        });
        std::vector<CBatchOutputFile*> written;
        bool writeFailed = false;
        for (auto it = from; it != end; ++it)
            it->out->startWriteOut();
        for (auto it = from; it != end; ++it) {
            if (it->out->writeOut())
                written.push_back(it->out);
            else
                writeFailed = true;
        }
        if (writeFailed || written.size() == 1) {
            // A failed write-back is reported to every later sync of its
            // file system, which would fail the whole group for one file;
            // each file's own sync reports only its own.
            for (CBatchOutputFile* out : written)
                out->sync();
        } else if (!written.empty()) {
            // Any member can stand for its file system; the one result goes to them all.
            const int error = written.front()->syncFileSystem();
            for (CBatchOutputFile* out : written)
                out->synced(error);
        }
        from = end;
    }
}
