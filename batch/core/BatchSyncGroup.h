#pragma once
// Outputs of a batch run brought to disk together. A sync of each file makes
// the device flush its cache once per file, and the flushes of a disk go one
// after another: with many small files they bound the run. Here each file's
// bytes are written out and waited for (a write error fails that file
// alone), then one sync of each file system that holds them makes them all
// durable, where such a sync is known to (AtomicFile::fileSystemSyncs());
// other files, and a group of one, are synced each on its own as before.
// The renames come after, by the caller, so that a crash can lose the latest
// renames, never a file's contents.

#include <cstddef>
#include <vector>

class CBatchOutputFile;

class CBatchSyncGroup
{
public:
    // What one group holds at most: its descriptors stay open until their
    // commits, and a large file would keep small ones waiting behind it.
    static constexpr std::size_t kMostFiles = 128;
    static constexpr std::size_t kMostBytes = std::size_t(64) << 20;

    // Whether out would be synced with others; false: sync it on its own.
    static bool joins(const CBatchOutputFile& out);

    void add(CBatchOutputFile& out);
    bool isFull() const;
    bool isEmpty() const { return m_files.empty(); }
    // Every file is then synced, or failed (its commit says why); the group
    // is empty again.
    void sync();

private:
    std::vector<CBatchOutputFile*> m_files;
    std::size_t m_nBytes = 0;
};
