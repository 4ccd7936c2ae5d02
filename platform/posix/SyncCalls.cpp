/*
 * Fills the table with the real system calls: system() gives the constant original, current() a
 * changeable copy shared by all callers.
 */
#include "SyncCalls.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

int writeOut(int fd)
{
    return ::sync_file_range(
        fd, 0, 0, SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
}

int fileSystemType(int fd, long& type)
{
    struct statfs info;
    if (::fstatfs(fd, &info) != 0)
        return -1;
    type = long(info.f_type);
    return 0;
}

// Order matters: the first three entries share a type, so swapping them would still compile.
const SyncCalls kSystem = {writeOut, ::fdatasync, ::syncfs, fileSystemType, std::rename};

} // namespace

const SyncCalls& SyncCalls::system()
{
    return kSystem;
}

SyncCalls& SyncCalls::current()
{
    static SyncCalls calls = kSystem;
    return calls;
}
