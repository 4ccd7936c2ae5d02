#include "BatchLineReader.h"

#include "AtomicFile.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr qint64 kChunk = 1 << 20;
}

CBatchLineReader::CBatchLineReader(const QString& path) : m_path(path) {}

CBatchLineReader::~CBatchLineReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool CBatchLineReader::open()
{
    m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (m_fd < 0) {
        m_nError = errno;
        return false;
    }
    struct stat info;
    if (::fstat(m_fd, &info) != 0) {
        m_nError = errno;
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        m_nError = AtomicFile::kNotRegular;
        return false;
    }
    m_nSize = info.st_size;
    return true;
}

bool CBatchLineReader::fill()
{
    if (m_bEnd)
        return false;
    if (m_nStart > 0) {
        m_buffer.remove(0, m_nStart);
        m_nStart = 0;
    }
    const qsizetype old = m_buffer.size();
    m_buffer.resize(old + kChunk);
    ssize_t got;
    do {
        got = ::read(m_fd, m_buffer.data() + old, size_t(kChunk));
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        m_nError = errno;
        m_bEnd = true;
        m_buffer.resize(old);
        return false;
    }
    m_buffer.resize(old + got);
    if (got == 0)
        m_bEnd = true;
    return got > 0;
}

bool CBatchLineReader::next(QByteArray& line)
{
    qsizetype searchFrom = m_nStart;
    for (;;) {
        const char* base = m_buffer.constData();
        const void* lf = std::memchr(base + searchFrom, '\n', size_t(m_buffer.size() - searchFrom));
        if (lf) {
            const qsizetype end = static_cast<const char*>(lf) - base;
            qsizetype length = end - m_nStart;
            if (length > 0 && base[end - 1] == '\r')
                --length;
            line = QByteArray(base + m_nStart, length);
            m_nStart = end + 1;
            return true;
        }
        const qsizetype scanned = m_buffer.size() - m_nStart;
        if (!fill()) {
            if (m_nError != 0 || m_nStart >= m_buffer.size())
                return false;
            line = m_buffer.mid(m_nStart);
            m_nStart = m_buffer.size();
            return true;
        }
        searchFrom = m_nStart + scanned;
    }
}
