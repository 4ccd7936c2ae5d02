#pragma once
// The system calls by which AtomicFile brings a new file to disk and puts it
// in place, in one table so that a test can put its own in front of them (to
// fail one file's write-out, a file-system sync, or to pose as another file
// system). The program never changes them. Each returns 0, or -1 with errno.

struct SyncCalls
{
    // The bytes written so far handed to the disk and waited for, without a
    // flush of the device's cache; an error writing them back shows here.
    int (*writeOut)(int fd);
    int (*dataSync)(int fd);       // fdatasync
    int (*syncFileSystem)(int fd); // syncfs: the whole file system holding fd
    // statfs f_type of the file system holding fd.
    int (*fileSystemType)(int fd, long& type);
    int (*rename)(const char* from, const char* to);

    // The calls in use; a test swaps them before any file is saved and puts
    // system() back after.
    static SyncCalls& current();
    static const SyncCalls& system();
};
