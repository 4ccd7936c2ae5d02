#pragma once
// A text file's bytes and the text a pane holds, both ways: the byte-order
// mark, the line ends and the code page are noted on reading and given back
// on writing, so that a file read and written unchanged keeps its bytes.

#include "CodePage.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The largest text file read: it is held in memory whole, positions count GBK
// bytes in 32-bit integers and line breaks may double the text.
constexpr qint64 kMaxTextFileSize = qint64(512) * 1024 * 1024;

enum class LineEnd
{
    CrLf,
    Lf,
    Cr
};

struct TextFileFormat
{
    int codePage = CodePage::Gbk;
    // UTF-8 only: whether a mark leads the file. UTF-16 is always written
    // with one.
    bool byteOrderMark = false;
    LineEnd lineEnd = LineEnd::CrLf;

    bool operator==(const TextFileFormat&) const = default;
};

struct DecodedTextFile
{
    QString text; // line breaks "\r\n"
    TextFileFormat format;
    qsizetype invalidBytes = 0; // shown as U+FFFD
    // Where the first zero character stands in the bytes, and how many bytes
    // from it on were left unread; 0 when there is none.
    qsizetype zeroAt = 0;
    qsizetype bytesAfterZero = 0;
};

// Decodes bytes in codePage. A UTF-8 or UTF-16 mark is skipped (one of the
// other byte order switches UTF-16 to it); the text ends before the first
// zero character; every line break becomes CR LF and the most frequent kind
// of break in the file is noted (CR LF when there is none or on a tie).
DecodedTextFile DecodeTextFile(QByteArrayView bytes, int codePage);

// The format DecodeTextFile notes for bytes, without decoding them.
TextFileFormat TextFileFormatOf(QByteArrayView bytes, int codePage);

// The bytes of a text with "\r\n" line breaks written in format. Characters
// the code page lacks become "?" and are counted in losses.
QByteArray EncodeTextFile(QStringView text, const TextFileFormat& format,
                          CodePage::Losses* losses = nullptr);

// What a file in format starts with: a byte-order mark or nothing.
QByteArray ByteOrderMark(const TextFileFormat& format);
// "\r\n", "\n" or "\r".
QString LineEndText(LineEnd lineEnd);

// The line end most used in text (CR LF on a tie or when there is none).
LineEnd MajorityLineEnd(QStringView text);
