/*
 * Opens an outside file and reads it whole into memory, up to a byte limit. read() gets a checked
 * descriptor from openRegular(), compares the size found at opening with the limit, then has
 * readOpen() collect the bytes and closes the descriptor itself.
 */
#include "RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

int openRegular(const std::string& path, int& error, off_t* size)
{
    struct stat info;
    if (path.empty() || ::stat(path.c_str(), &info) != 0) {
        error = path.empty() ? ENOENT : errno;
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        error = kNotRegular;
        return -1;
    }
    // Non-blocking all the same: the file may be replaced in between.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    // Checks the opened file itself, since the path may lead elsewhere by now; error is set before
    // close() can overwrite errno.
    const bool known = ::fstat(fd, &info) == 0;
    if (!known || !S_ISREG(info.st_mode)) {
        error = known ? kNotRegular : errno;
        ::close(fd);
        return -1;
    }
    if (size)
        *size = info.st_size;
    error = 0;
    return fd;
}

int read(const std::string& path, std::size_t maxBytes, std::string& out)
{
    out.clear();
    int error = 0;
    off_t size = 0;
    const int fd = openRegular(path, error, &size);
    if (fd < 0)
        return error;
    // Refused before reserve() asks for the memory: with maxBytes 100, a size of 100 goes on and
    // 101 gives EFBIG.
    if (std::size_t(size) > maxBytes)
        error = EFBIG;
    if (!error) {
        out.reserve(std::size_t(size));
        error = readOpen(fd, maxBytes, out);
    }
    ::close(fd);
    if (error)
        out.clear();
    return error;
}

// Appends to out, so bytes already in it count towards maxBytes.
int readOpen(int fd, std::size_t maxBytes, std::string& out)
{
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            out.clear();
            return errno;
        }
        if (got == 0)
            return 0;
        // A file that grows while it is read is held to the same limit.
        if (out.size() + std::size_t(got) > maxBytes) {
            out.clear();
            return EFBIG;
        }
        out.append(chunk, std::size_t(got));
    }
}

} // namespace RegularFile
