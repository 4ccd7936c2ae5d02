/*
 * Reads a whole file into a string under a byte limit: read() opens and checks the file, then
 * readOpen() loops until its end.
 */
#include "RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

int read(const std::string& path, std::size_t maxBytes, std::string& out)
{
    out.clear();
    if (path.empty())
        return ENOENT;
    // Without O_NONBLOCK, opening a pipe that has no writer would wait here, before fstat could
    // refuse it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno;
    struct stat info;
    int error = 0;
    if (::fstat(fd, &info) != 0)
        error = errno;
    else if (!S_ISREG(info.st_mode))
        error = kNotRegular;
    else if (std::size_t(info.st_size) > maxBytes)
        error = EFBIG;
    if (!error) {
        out.reserve(std::size_t(info.st_size));
        error = readOpen(fd, maxBytes, out);
    }
    ::close(fd);
    if (error)
        out.clear();
    return error;
}

// Bytes already in out stay in front and count towards maxBytes; read() passes it empty.
int readOpen(int fd, std::size_t maxBytes, std::string& out)
{
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        // A signal that arrived before any byte was read is no failure, so the call is repeated.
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
