#include "AtomicFile.h"

#include "SyncCalls.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

constexpr int kMaxLinks = 40; // as the kernel allows when resolving a path

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string joined(const std::string& folder, const std::string& name)
{
    if (!name.empty() && name.front() == '/')
        return name;
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// The new file's name: the target's with the suffix, cut so that it stays a
// name the folder allows (a target of the longest name could not be saved).
std::string besideTarget(const std::string& target, const std::string& suffix)
{
    const std::string folder = folderOf(target);
    const std::size_t slash = target.rfind('/');
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    const std::size_t most = limit > 0 ? std::size_t(limit) : std::size_t(NAME_MAX);
    if (name.size() + suffix.size() > most)
        name.resize(most > suffix.size() ? most - suffix.size() : 0);
    return slash == std::string::npos ? name + suffix : joined(folder, name + suffix);
}

constexpr std::uint32_t kExtMagic = 0xEF53;

// File systems whose sync writes back every file's data and metadata and
// then flushes the device (journal commit, log force, transaction or
// checkpoint), or that hold nothing a sync could lose. FUSE, network file
// systems and anything else stay with a sync of each file.
bool syncsWholeFileSystem(std::uint32_t type)
{
    switch (type) {
    case kExtMagic:  // ext2, ext3, ext4; see syncFileSystem()
    case 0x58465342: // xfs
    case 0x9123683E: // btrfs
    case 0xF2F52010: // f2fs
    case 0x01021994: // tmpfs
    case 0x858458F6: // ramfs
        return true;
    default:
        return false;
    }
}

// Before Linux 5.8 syncfs() failed only for a bad descriptor: a failed
// write-back would pass for success.
bool syncfsReportsErrors()
{
    static const bool reports = [] {
        struct utsname name;
        int major = 0;
        int minor = 0;
        if (::uname(&name) != 0 || std::sscanf(name.release, "%d.%d", &major, &minor) != 2)
            return false;
        return major > 5 || (major == 5 && minor >= 8);
    }();
    return reports;
}

// Sets fd to -1 whatever the result, so a second call does nothing. EINTR counts as success
// because Linux has already released the descriptor; closing it again could hit one that another
// thread has just opened.
int closeFd(int& fd)
{
    if (fd < 0)
        return 0;
    const int result = ::close(fd);
    fd = -1;
    return result == 0 || errno == EINTR ? 0 : errno;
}

} // namespace

AtomicFile::AtomicFile(std::string path, Access access) : m_path(std::move(path)), m_access(access)
{
}

AtomicFile::~AtomicFile()
{
    cancel();
}

void AtomicFile::ignoreFileSizeSignal()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current = {};
        // Only the default action is replaced; a handler installed elsewhere in the process stays.
        if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            std::signal(SIGXFSZ, SIG_IGN);
    });
}

int AtomicFile::resolveTarget(const std::string& path, std::string& target)
{
    target.clear();
    if (path.empty())
        return ENOENT;
    std::string current = path;
    for (int hops = 0;; ++hops) {
        struct stat info;
        if (::lstat(current.c_str(), &info) != 0) {
            if (errno != ENOENT)
                return errno;
            // A new file may be created, but not through a dangling link.
            if (hops > 0)
                return ENOENT;
            target = current;
            return 0;
        }
        if (S_ISREG(info.st_mode)) {
            target = current;
            return 0;
        }
        if (!S_ISLNK(info.st_mode))
            return S_ISDIR(info.st_mode) ? EISDIR : kNotRegular;
        // Forty links are followed and a forty-first gives ELOOP, which also ends a cycle of
        // links.
        if (hops == kMaxLinks)
            return ELOOP;
        char link[PATH_MAX];
        // readlink adds no terminating zero, so the string below is built from the length n.
        const ssize_t n = ::readlink(current.c_str(), link, sizeof link - 1);
        if (n < 0)
            return errno;
        // A relative link counts from the folder that holds it: /a/link containing ../b/f gives
        // /a/../b/f. An absolute one replaces the path.
        current = joined(folderOf(current), std::string(link, std::size_t(n)));
    }
}

// Takes errno by value, so the close and unlink inside cancel() cannot change what is reported.
int AtomicFile::fail(int error)
{
    if (m_error == 0)
        m_error = error;
    cancel();
    return m_error;
}

int AtomicFile::open()
{
    ignoreFileSizeSignal();
    cancel();
    m_error = 0;
    m_nSize = 0;
    if (const int refused = resolveTarget(m_path, m_target))
        return fail(refused);

    struct stat old;
    const bool replacing = ::stat(m_target.c_str(), &old) == 0;
    // A file marked read-only is not replaced behind its owner's back.
    if (replacing && ::access(m_target.c_str(), W_OK) != 0)
        return fail(errno);
    // Mode 0666 lets the umask decide, as for any new file.
    const bool ownerOnly = m_access == Access::OwnerOnly;
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[64];
        std::snprintf(suffix, sizeof suffix, ".%ld.%u.tmp", long(::getpid()), counter++);
        const std::string temp = besideTarget(m_target, suffix);
        m_fd =
            ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, ownerOnly ? 0600 : 0666);
        if (m_fd >= 0) {
            m_temp = temp;
            break;
        }
        if (errno != EEXIST)
            return fail(errno);
    }
    if (m_fd < 0)
        return fail(EEXIST);
    // The replacement keeps the old file's owner and group where it may (root
    // saving a user's file would otherwise take it from the user; a group
    // member, its group), then its permissions, which a change of owner clears.
    if (replacing && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
        ::fchown(m_fd, old.st_uid, old.st_gid) != 0)
        (void)::fchown(m_fd, uid_t(-1), old.st_gid);
    if (replacing && ::fchmod(m_fd, old.st_mode & (ownerOnly ? 0700 : 07777)) != 0)
        return fail(errno);
    return 0;
}

int AtomicFile::write(const void* data, std::size_t size)
{
    if (m_error)
        return m_error;
    if (m_fd < 0)
        return fail(EBADF);
    m_bSynced = false;
    m_bWrittenOut = false;
    m_nSize += size;
    // Callers write a sentence at a time; the disk sees large pieces.
    m_buffer.append(static_cast<const char*>(data), size);
    return m_buffer.size() >= kBufferSize ? flush() : 0;
}

int AtomicFile::flush()
{
    const char* bytes = m_buffer.data();
    std::size_t size = m_buffer.size();
    // The kernel may take only part of the bytes, so each round goes on where the last one
    // stopped. A result of 0 would repeat forever and is turned into EIO.
    while (size > 0) {
        const ssize_t put = ::write(m_fd, bytes, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return fail(put < 0 ? errno : EIO);
        bytes += put;
        size -= std::size_t(put);
    }
    m_buffer.clear();
    return 0;
}

int AtomicFile::commit()
{
    return commitAs(std::string());
}

int AtomicFile::commitAs(const std::string& path)
{
    if (m_error)
        return m_error;
    if (m_fd < 0)
        return fail(EBADF);
    if (!path.empty() && path != m_path) {
        std::string other;
        if (const int refused = resolveTarget(path, other))
            return fail(refused);
        m_target = other;
    }
    if (const int error = sync())
        return error;
    if (const int closed = closeFd(m_fd))
        return fail(closed);
    if (SyncCalls::current().rename(m_temp.c_str(), m_target.c_str()) != 0)
        return fail(errno);
    m_temp.clear();
    if (!m_bFolderLater)
        syncFolder(m_target);
    return 0;
}

void AtomicFile::syncFolder(const std::string& path)
{
    // The rename itself reaches the disk with the folder; not every file system can sync one.
    const int folder = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

int AtomicFile::flushThen(bool already, int (*call)(int fd))
{
    if (m_error)
        return m_error;
    if (m_fd < 0)
        return fail(EBADF);
    if (already)
        return 0;
    if (const int error = flush())
        return error;
    return call(m_fd) == 0 ? 0 : fail(errno);
}

int AtomicFile::sync()
{
    const int error = flushThen(m_bSynced, SyncCalls::current().dataSync);
    m_bSynced = error == 0;
    return error;
}

int AtomicFile::writeOut()
{
    const int error = flushThen(m_bSynced || m_bWrittenOut, SyncCalls::current().writeOut);
    m_bWrittenOut = error == 0;
    return error;
}

int AtomicFile::startWriteOut()
{
    return flushThen(m_bSynced || m_bWrittenOut, [](int fd) {
        (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        return 0;
    });
}

bool AtomicFile::fileSystemSyncs(dev_t& fileSystem) const
{
    struct stat info;
    long type = 0;
    if (m_fd < 0 || !syncfsReportsErrors() || ::fstat(m_fd, &info) != 0 ||
        SyncCalls::current().fileSystemType(m_fd, type) != 0 ||
        !syncsWholeFileSystem(std::uint32_t(type)))
        return false;
    fileSystem = info.st_dev;
    return true;
}

int AtomicFile::syncFileSystem() const
{
    if (m_error)
        return m_error;
    if (m_fd < 0)
        return EBADF;
    const SyncCalls& calls = SyncCalls::current();
    if (calls.syncFileSystem(m_fd) != 0)
        return errno;
    // ext2, and ext4 without a journal, write the inodes after the device's
    // flush, and statfs cannot tell them from a journalled ext4: one file's
    // own sync flushes once more.
    long type = 0;
    if (calls.fileSystemType(m_fd, type) == 0 && std::uint32_t(type) == kExtMagic &&
        calls.dataSync(m_fd) != 0)
        return errno;
    return 0;
}

int AtomicFile::synced(int error)
{
    if (m_error)
        return m_error;
    if (error)
        return fail(error);
    // Written to after its write-out: that sync did not cover it.
    if (!m_bWrittenOut)
        return sync();
    m_bSynced = true;
    return 0;
}

void AtomicFile::cancel()
{
    m_bSynced = false;
    m_bWrittenOut = false;
    m_buffer.clear();
    closeFd(m_fd);
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
}

int AtomicFile::writeFile(const std::string& path, std::string_view bytes, Access access)
{
    AtomicFile file(path, access);
    if (const int error = file.open())
        return error;
    if (const int error = file.write(bytes))
        return error;
    return file.commit();
}

std::string AtomicFile::describe(int error)
{
    if (error == kNotRegular)
        return "not a regular file";
    return std::strerror(error);
}
