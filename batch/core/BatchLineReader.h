#pragma once
// Reads a text file line by line the way a text-mode stream does: a line ends
// at LF, a CR right before it belongs to the line end, a last line without LF
// still counts. Lines of any length; the file is read in large chunks.

#include <QByteArray>
#include <QFile>
#include <QString>

class CBatchLineReader
{
public:
    explicit CBatchLineReader(const QString& path);

    // Only regular files are opened.
    bool open();
    qint64 size() const { return m_nSize; }
    // False at the end of the file or on a read error (see failed()).
    bool next(QByteArray& line);
    bool failed() const { return m_bFailed; }

private:
    QFile m_file;
    QByteArray m_buffer;
    qsizetype m_nStart = 0;
    qint64 m_nSize = 0;
    bool m_bEnd = false;
    bool m_bFailed = false;

    bool fill();
};
