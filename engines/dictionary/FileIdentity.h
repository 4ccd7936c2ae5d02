#pragma once
// What tells one state of a file from another without reading it: which file
// a path names (device, inode) and its size and times to the nanosecond.

#include <sys/stat.h>

struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedNs = 0;
    long long changedNs = 0;
    bool operator==(const FileIdentity&) const = default;

    static long long nanoseconds(const timespec& t) { return t.tv_sec * 1000000000LL + t.tv_nsec; }
    static FileIdentity of(const struct stat& info)
    {
        return {info.st_dev, info.st_ino, info.st_size, nanoseconds(info.st_mtim),
                nanoseconds(info.st_ctim)};
    }
};
