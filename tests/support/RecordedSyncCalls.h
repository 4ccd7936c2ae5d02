#pragma once
// While alive, the calls by which AtomicFile brings files to disk and puts
// them in place (SyncCalls.h) go through here: each is recorded with the
// path of its file, the flushes can be made as slow as a disk's, any call can
// be made to fail, and the file systems can pose as one of another type.
// Create it before the saves start and let it go after they end.

#include "SyncCalls.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

class RecordedSyncCalls
{
public:
    enum Kind
    {
        WriteOut,
        DataSync,
        FileSystemSync,
        Rename,
    };
    struct Call
    {
        Kind kind;
        std::string path; // the file's; for a rename the temporary file
        std::string target;
        bool failed = false;
    };

    // A data sync or a file-system sync takes at least this long.
    std::chrono::milliseconds flushTime{0};
    // An errno to fail the call with, or 0 to make it.
    std::function<int(Kind, const std::string& path)> failWith;
    // Not 0: the type every file system tells statfs.
    long fileSystemType = 0;

    RecordedSyncCalls()
    {
        s_pCurrent = this;
        SyncCalls::current() = {writeOut, dataSync, syncFileSystem, type, rename};
    }
    ~RecordedSyncCalls()
    {
        SyncCalls::current() = SyncCalls::system();
        s_pCurrent = nullptr;
    }
    RecordedSyncCalls(const RecordedSyncCalls&) = delete;
    RecordedSyncCalls& operator=(const RecordedSyncCalls&) = delete;

    std::vector<Call> calls() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    int count(Kind kind) const
    {
        int n = 0;
        for (const Call& call : calls())
            n += call.kind == kind ? 1 : 0;
        return n;
    }
    // The targets renamed, in order.
    std::vector<std::string> renamed() const
    {
        std::vector<std::string> targets;
        for (const Call& call : calls()) {
            if (call.kind == Rename && !call.failed)
                targets.push_back(call.target);
        }
        return targets;
    }
    // The targets renamed before their temporary file had reached the disk:
    // neither synced on its own nor written out before a sync of the file
    // system (of its folder, here).
    std::vector<std::string> renamedUnsynced() const
    {
        std::set<std::string> writtenOut;
        std::set<std::string> synced;
        std::vector<std::string> unsynced;
        for (const Call& call : calls()) {
            if (call.failed)
                continue;
            switch (call.kind) {
            case WriteOut:
                writtenOut.insert(call.path);
                break;
            case DataSync:
                synced.insert(call.path);
                break;
            case FileSystemSync:
                for (const std::string& path : writtenOut) {
                    if (folderOf(path) == folderOf(call.path))
                        synced.insert(path);
                }
                break;
            case Rename:
                if (synced.count(call.path) == 0)
                    unsynced.push_back(call.target);
                break;
            }
        }
        return unsynced;
    }

private:
    static inline RecordedSyncCalls* s_pCurrent = nullptr;
    mutable std::mutex m_mutex;
    std::vector<Call> m_calls;

    static std::string folderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }
    static std::string pathOf(int fd)
    {
        char path[PATH_MAX];
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t n = ::readlink(link.c_str(), path, sizeof path);
        return n > 0 ? std::string(path, std::size_t(n)) : std::string();
    }
    // Records the call; -1 with errno when it is to fail.
    static int record(Kind kind, const std::string& path, const std::string& target = {})
    {
        RecordedSyncCalls& self = *s_pCurrent;
        if ((kind == DataSync || kind == FileSystemSync) && self.flushTime.count() > 0)
            std::this_thread::sleep_for(self.flushTime);
        const int error = self.failWith ? self.failWith(kind, path) : 0;
        {
            std::lock_guard lock(self.m_mutex);
            self.m_calls.push_back({kind, path, target, error != 0});
        }
        errno = error;
        return error ? -1 : 0;
    }
    static int writeOut(int fd)
    {
        const std::string path = pathOf(fd);
        return record(WriteOut, path) != 0 ? -1 : SyncCalls::system().writeOut(fd);
    }
    static int dataSync(int fd)
    {
        const std::string path = pathOf(fd);
        return record(DataSync, path) != 0 ? -1 : SyncCalls::system().dataSync(fd);
    }
    static int syncFileSystem(int fd)
    {
        const std::string path = pathOf(fd);
        return record(FileSystemSync, path) != 0 ? -1 : SyncCalls::system().syncFileSystem(fd);
    }
    static int type(int fd, long& type)
    {
        if (SyncCalls::system().fileSystemType(fd, type) != 0)
            return -1;
        if (s_pCurrent->fileSystemType != 0)
            type = s_pCurrent->fileSystemType;
        return 0;
    }
    static int rename(const char* from, const char* to)
    {
        return record(Rename, from, to) != 0 ? -1 : SyncCalls::system().rename(from, to);
    }
};
