#include "FileText.h"

#include "CodePage.h"
#include "LineBreaks.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class Fd
{
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

FileTextResult failure(FileError error)
{
    FileTextResult result;
    result.error = error;
    return result;
}

} // namespace

FileTextResult ReadFileText(const QString& path, int codePage)
{
    if (path.isEmpty())
        return failure(FileError::BadPath);
    const QByteArray name = QFile::encodeName(path);
    // Non-blocking so that a pipe in the file's place cannot hang the open.
    Fd fd(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0)
        return failure(FileErrorFromErrno(errno));

    struct stat info;
    if (::fstat(fd.get(), &info) != 0)
        return failure(FileErrorFromErrno(errno));
    if (S_ISDIR(info.st_mode) || !S_ISREG(info.st_mode))
        return failure(FileError::AccessDenied);
    if (info.st_size > kMaxTextFileSize)
        return failure(FileError::TooLarge);

    FileTextResult result;
    result.fileSize = info.st_size;
    if (info.st_size == 0)
        return result;

    QByteArray bytes(qsizetype(info.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd.get(), bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return failure(FileErrorFromErrno(errno));
        }
        if (n == 0)
            return failure(FileError::EndOfFile); // shrank while being read
        done += n;
    }

    if (const void* zero = std::memchr(bytes.constData(), 0, size_t(bytes.size())))
        bytes.truncate(static_cast<const char*>(zero) - bytes.constData());
    bytes = NormalizeLineBreaks(bytes);
    result.text = CodePage::decode(bytes, codePage);
    return result;
}
