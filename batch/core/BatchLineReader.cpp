/*
 * Cuts lines out of a byte buffer that is filled from a file descriptor as needed. m_nStart marks
 * the first byte not yet handed out and m_nDropped counts the bytes already removed in front, so
 * their sum is the place in the file. open() comes first, then readAll() and the two setters if
 * the format must be found out, then next() until it returns false. The first error stays in
 * m_nError and stops further lines from being read.
 */
#include "BatchLineReader.h"

#include "CodePage.h"
#include "EncodingDetector.h"
#include "RegularFile.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {
constexpr qint64 kChunk = 1 << 20;
}

CBatchLineReader::CBatchLineReader(const QString& path, int codePage) : m_path(path)
{
    setCodePage(codePage);
}

void CBatchLineReader::setCodePage(int codePage)
{
    m_nCodePage = codePage;
    m_nUnit = codePage == CodePage::Utf16Le || codePage == CodePage::Utf16Be ? 2 : 1;
}

CBatchLineReader::~CBatchLineReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void CBatchLineReader::skipByteOrderMark()
{
    m_bAtStart = false;
    // The longest mark, that of UTF-8, has three bytes; a shorter file ends the loop through
    // fill(). A mark of another code page than the reader's is left in the first line.
    while (m_buffer.size() < 3 && fill(kChunk)) {
    }
    qsizetype length = 0;
    const int marked = ByteOrderMarkCodePage(m_buffer, &length);
    if (marked == m_nCodePage)
        m_nStart = length;
}

qsizetype CBatchLineReader::findUnit(char c, qsizetype from, qsizetype to) const
{
    const char* base = m_buffer.constData();
    if (m_nUnit == 1) {
        // A plain byte search is enough here: CR and LF do not occur inside a multi-byte character
        // in GBK, BIG5, SHIFT-JIS or UTF-8.
        const void* found = std::memchr(base + from, c, size_t(to - from));
        return found ? static_cast<const char*>(found) - base : -1;
    }
    // The low byte comes first in little-endian.
    const qsizetype low = m_nCodePage == CodePage::Utf16Le ? 0 : 1;
    // from must lie on a unit boundary. Both bytes are compared, since U+010A in little-endian is
    // 0A 01 and begins like an LF.
    for (qsizetype i = from; i + 1 < to; i += 2) {
        if (base[i + low] == c && base[i + 1 - low] == 0)
            return i;
    }
    return -1;
}

bool CBatchLineReader::isUnit(char c, qsizetype at) const
{
    // Positions outside the buffer simply answer false, so next() may ask about a unit that has
    // not been read.
    if (at < 0 || at + m_nUnit > m_buffer.size())
        return false;
    const char* base = m_buffer.constData();
    if (m_nUnit == 1)
        return base[at] == c;
    const qsizetype low = m_nCodePage == CodePage::Utf16Le ? 0 : 1;
    return base[at + low] == c && base[at + 1 - low] == 0;
}

bool CBatchLineReader::open()
{
    off_t size = 0;
    m_fd = RegularFile::openRegular(QFile::encodeName(m_path).toStdString(), m_nError, &size);
    if (m_fd < 0)
        return false;
    m_nSize = size;
    return true;
}

bool CBatchLineReader::readAll(qint64 maxBytes)
{
    // One byte over the size, so that the end shows without a second read
    // when the file has not grown.
    while (m_buffer.size() <= maxBytes &&
           fill(std::min(std::max<qint64>(m_nSize - m_buffer.size() + 1, kChunk / 16),
                         maxBytes + 1 - m_buffer.size()))) {
    }
    // At most one byte beyond the limit is requested, which is enough to know the file is too
    // large. An earlier read error keeps its own code.
    if (m_nError == 0 && m_buffer.size() > maxBytes)
        m_nError = EFBIG;
    return m_nError == 0;
}

bool CBatchLineReader::fill(qint64 bytes)
{
    if (m_bEnd)
        return false;
    // Dropping the bytes already handed out keeps the buffer small but shifts every offset into
    // it. position() does not change, as m_nDropped grows by what m_nStart loses.
    if (m_nStart > 0) {
        m_nDropped += m_nStart;
        m_buffer.remove(0, m_nStart);
        m_nStart = 0;
    }
    const qsizetype old = m_buffer.size();
    m_buffer.resize(old + qsizetype(bytes));
    ssize_t got;
    // A read interrupted by a signal before it got any data is repeated and not taken for an
    // error.
    do {
        got = ::read(m_fd, m_buffer.data() + old, size_t(bytes));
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
    if (m_bAtStart)
        skipByteOrderMark();
    qsizetype searchFrom = m_nStart;
    const char lineEnd = m_bCrLines ? '\r' : '\n';
    for (;;) {
        qsizetype end = findUnit(lineEnd, searchFrom, m_buffer.size());
        if (end >= 0) {
            qsizetype length = end - m_nStart;
            qsizetype next = end + m_nUnit;
            if (m_bCrLines) {
                // The LF of a CR LF may not have been read yet.
                if (next + m_nUnit > m_buffer.size()) {
                    // Kept relative to m_nStart because fill() may move it: with m_nStart 100 and
                    // end 150, at is 50, and after the fill the line end is found at 0 + 50.
                    const qsizetype at = end - m_nStart;
                    fill(kChunk);
                    end = m_nStart + at;
                    length = at;
                    next = end + m_nUnit;
                }
                if (isUnit('\n', next))
                    next += m_nUnit;
            } else if (length >= m_nUnit && isUnit('\r', end - m_nUnit)) {
                // For "abc\r\n" the LF is at 3 + 1, so the length falls from 4 to 3. A CR
                // elsewhere in the line stays in the text.
                length -= m_nUnit;
            }
            line = QByteArray(m_buffer.constData() + m_nStart, length);
            m_nStart = next;
            return true;
        }
        // Whole units only, so that the search stays aligned.
        const qsizetype scanned = (m_buffer.size() - m_nStart) / m_nUnit * m_nUnit;
        if (!fill(kChunk)) {
            // After a read error the unfinished line is withheld. At a normal end the remainder is
            // the last line, and a file that ended with its line end yields no extra empty one.
            if (m_nError != 0 || m_nStart >= m_buffer.size())
                return false;
            line = m_buffer.mid(m_nStart);
            m_nStart = m_buffer.size();
            return true;
        }
        // Continues behind what was already searched, counted from the moved m_nStart. With 5
        // bytes of UTF-16 left over, 4 are skipped and the odd byte is looked at again with its
        // other half.
        searchFrom = m_nStart + scanned;
    }
}
