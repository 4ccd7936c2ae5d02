#pragma once
// Reads a text file line by line the way a text-mode stream does: a line ends
// at LF, a CR right before it belongs to the line end, a last line without LF
// still counts. A file whose lines end at CR is read the other way round: a
// line ends at CR, an LF right after it belongs to the line end. Lines of any length; the file is
// read in large chunks. In UTF-16 the LF and CR are whole units, and a byte-order mark of the
// file's code page is not part of the first line.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class CBatchLineReader
{
public:
    explicit CBatchLineReader(const QString& path, int codePage = 936);
    ~CBatchLineReader();
    CBatchLineReader(const CBatchLineReader&) = delete;
    CBatchLineReader& operator=(const CBatchLineReader&) = delete;

    // Only regular files are opened; a pipe in the source's place is refused
    // without waiting for a writer.
    bool open();
    qint64 size() const { return m_nSize; }
    // Reads the rest of the file at once, for a look at all of it before the
    // lines are taken; false on a read error, or (EFBIG) once the file holds
    // more than maxBytes (it may grow while it is read).
    bool readAll(qint64 maxBytes);
    QByteArrayView contents() const { return m_buffer; }
    // The code page the lines are split in, if it is only known after
    // contents(); before the first next().
    void setCodePage(int codePage);
    // Lines end at CR rather than LF; before the first next().
    void setLinesEndAtCr(bool atCr) { m_bCrLines = atCr; }
    // False at the end of the file or on a read error (see failed()).
    bool next(QByteArray& line);
    // Bytes of the file before the next line: the end of the last one with its line end.
    qint64 position() const { return m_nDropped + m_nStart; }
    bool failed() const { return m_nError != 0; }
    // Why open or a read failed: an errno or AtomicFile::kNotRegular.
    int error() const { return m_nError; }

private:
    QString m_path;
    int m_fd = -1;
    QByteArray m_buffer;
    qsizetype m_nStart = 0;
    qint64 m_nDropped = 0; // bytes of the file before the buffer
    qint64 m_nSize = 0;
    bool m_bEnd = false;
    int m_nError = 0;
    bool m_bAtStart = true;
    int m_nCodePage;
    qsizetype m_nUnit = 1; // bytes of a code unit: 2 in UTF-16
    bool m_bCrLines = false;

    // Reads up to bytes more into the buffer; false at the end or on an error.
    bool fill(qint64 bytes);
    void skipByteOrderMark();
    // The first unit c (LF or CR) in [from, to) of the buffer, or -1.
    qsizetype findUnit(char c, qsizetype from, qsizetype to) const;
    bool isUnit(char c, qsizetype at) const;
};
