/*
 * Writes, syncs, closes and renames in that order; a failure after the open skips the rename and
 * removes the temporary file.
 */
#include "AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

bool AtomicFile::write(const std::string& path, const std::string& tempPath,
                       const std::string& text)
{
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    bool ok = true;
    while (done < text.size()) {
        // One call may take only part of the text, so the next continues at done.
        const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            ok = false;
            break;
        }
        done += std::size_t(put);
    }
    ok = ok && ::fdatasync(fd) == 0;
    // close() stands first so that it runs even after a failure.
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(tempPath.c_str(), path.c_str()) != 0) {
        std::remove(tempPath.c_str());
        return false;
    }
    return true;
}
