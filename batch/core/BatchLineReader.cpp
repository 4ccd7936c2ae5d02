#include "BatchLineReader.h"

#include <QFileInfo>
#include <cstring>

namespace {
constexpr qint64 kChunk = 1 << 20;
}

CBatchLineReader::CBatchLineReader(const QString& path) : m_file(path) {}

bool CBatchLineReader::open()
{
    const QFileInfo info(m_file.fileName());
    if (!info.isFile())
        return false;
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    m_nSize = m_file.size();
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
    const qint64 got = m_file.read(m_buffer.data() + old, kChunk);
    if (got < 0) {
        m_bFailed = true;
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
            if (m_bFailed || m_nStart >= m_buffer.size())
                return false;
            line = m_buffer.mid(m_nStart);
            m_nStart = m_buffer.size();
            return true;
        }
        searchFrom = m_nStart + scanned;
    }
}
