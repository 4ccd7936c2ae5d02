/*
 * Reads a regular file into memory and passes its bytes to DecodeTextFile, reporting failures
 * through the result's error field. ReadFileText chains the two public steps and stops after the
 * first if it fails, so partly read bytes never reach the decoder.
 */
#include "FileText.h"

#include "RegularFile.h"

#include <QFile>
#include <cerrno>
#include <unistd.h>

namespace {

// Closes the descriptor on each return path of ReadFileBytes. Copying is deleted because two
// owners would close the same number twice.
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

FileBytesResult ReadFileBytes(const QString& path)
{
    FileBytesResult result;
    if (path.isEmpty()) {
        result.error = FileError::BadPath;
        return result;
    }
    const QByteArray name = QFile::encodeName(path);
    // A pipe or device is not even opened: opening a pipe releases a program
    // waiting to write into it, which then dies on the closed pipe.
    int error = 0;
    off_t size = 0;
    Fd fd(RegularFile::openRegular(name.toStdString(), error, &size));
    if (fd.get() < 0) {
        // kNotRegular is openRegular's own code, so it is mapped here before FileErrorFromErrno
        // sees the value.
        result.error =
            error == RegularFile::kNotRegular ? FileError::AccessDenied : FileErrorFromErrno(error);
        return result;
    }

    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (size > kMaxTextFileSize) {
        result.error = FileError::TooLarge;
        return result;
    }
    if (size == 0)
        return result;

    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        // read may return fewer bytes than asked, so the loop continues from done. Bytes appended
        // after the size was taken are not read.
        const ssize_t n = ::read(fd.get(), bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0) {
            // A signal interrupted the call before any data arrived; the same range is asked for
            // again.
            if (errno == EINTR)
                continue;
            result.error = FileErrorFromErrno(errno);
            return result;
        }
        if (n == 0) {
            result.error = FileError::EndOfFile; // shrank while being read
            return result;
        }
        done += n;
    }
    result.bytes = std::move(bytes);
    return result;
}

FileTextResult FileTextFromBytes(const QByteArray& bytes, int codePage)
{
    FileTextResult result;
    // Taken from the raw bytes, since the decoded text may end early at a zero character.
    result.fileSize = bytes.size();
    DecodedTextFile decoded = DecodeTextFile(bytes, codePage);
    result.text = std::move(decoded.text);
    result.format = decoded.format;
    result.invalidBytes = decoded.invalidBytes;
    result.zeroAt = decoded.zeroAt;
    result.bytesAfterZero = decoded.bytesAfterZero;
    return result;
}

FileTextResult ReadFileText(const QString& path, int codePage)
{
    const FileBytesResult read = ReadFileBytes(path);
    if (!read.ok())
        return failure(read.error);
    return FileTextFromBytes(read.bytes, codePage);
}
