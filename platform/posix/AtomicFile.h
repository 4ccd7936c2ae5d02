#pragma once
// The one way this program and its engines replace a file. The rule:
//  - the target is a writable regular file or does not exist yet; a symbolic
//    link is followed to its target, which is replaced while the link stays;
//  - the bytes go to a new file beside the target, are synced to disk with
//    fdatasync and only then renamed over the target;
//  - anything else (a folder, a pipe, a device, a dangling link, a failed
//    write or sync) is refused and leaves the old file exactly as it was;
//    nothing is ever written into the target directly.
// Results are 0 or the errno of the failure; kNotRegular for a target that is
// not a regular file. No Qt: engine libraries use it too.

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>

class AtomicFile
{
public:
    // A target that exists but is not a regular file.
    static constexpr int kNotRegular = -1;

    // Who may read what a save writes: whom the umask allows (a replaced file
    // keeps its permissions), or its owner alone, for files that hold the
    // user's own text (a replaced file loses everybody else's permissions).
    enum class Access
    {
        Umask,
        OwnerOnly
    };

    explicit AtomicFile(std::string path, Access access = Access::Umask);
    ~AtomicFile(); // an uncommitted file is removed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    int open();
    int write(const void* data, std::size_t size);
    int write(std::string_view bytes) { return write(bytes.data(), bytes.size()); }
    // Sync, rename over the target, sync the folder. The first failure of
    // open/write/commit is kept and returned again.
    int commit();
    // As commit(), but the new file takes the place of another path (beside
    // the first target, by the same rule); the first target is left alone.
    int commitAs(const std::string& path);
    // The bytes so far to disk now, so that a later commit only renames;
    // a write after it makes the commit sync again.
    int sync();
    // Many new files brought to disk with one sync of their file system
    // rather than one sync each (every sync of a file flushes the device's
    // cache): writeOut() hands this file's bytes to the disk and waits for
    // them, so that a write error shows for this file; syncFileSystem() of
    // any one of them then brings their whole file system to disk, and each
    // is told its result with synced(), after which a commit only renames.
    // Only where fileSystemSyncs() (which also names the file system, to
    // group by); elsewhere each file is sync()ed.
    int writeOut();
    // Starts what writeOut() waits for, so that the writes of many files
    // go to the disk together; a failure shows at writeOut().
    int startWriteOut();
    bool fileSystemSyncs(dev_t& fileSystem) const;
    int syncFileSystem() const;
    // error: what the syncFileSystem() after this file's writeOut() returned.
    int synced(int error);
    std::size_t size() const { return m_nSize; }
    // A commit leaves syncing the folder to the caller, who does it once
    // for many files with syncFolder().
    void deferFolderSync() { m_bFolderLater = true; }
    static void syncFolder(const std::string& path); // the folder holding path
    void cancel();
    int error() const { return m_error; }
    // The file that is (or would be) replaced: the path with links followed.
    const std::string& target() const { return m_target; }

    // The whole save in one call.
    static int writeFile(const std::string& path, std::string_view bytes,
                         Access access = Access::Umask);
    // The target of path after following links; kNotRegular or an errno when
    // the rule refuses it.
    static int resolveTarget(const std::string& path, std::string& target);
    // A file-size limit (ulimit -f) then fails a write with EFBIG instead of
    // ending the process; done by open() as well.
    static void ignoreFileSizeSignal();
    // strerror for an errno, a plain text for kNotRegular.
    static std::string describe(int error);

private:
    std::string m_path;
    std::string m_target;
    std::string m_temp;
    std::string m_buffer;
    int m_fd = -1;
    int m_error = 0;
    Access m_access;
    std::size_t m_nSize = 0;
    bool m_bSynced = false;
    bool m_bWrittenOut = false;
    bool m_bFolderLater = false;

    static constexpr std::size_t kBufferSize = 256 * 1024;
    int fail(int error);
    int flush();
    // flush(), then call on the file (-1 and errno failing it), unless already.
    int flushThen(bool already, int (*call)(int fd));
};
