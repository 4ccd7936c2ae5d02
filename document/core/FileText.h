#pragma once
// Reading a text file into a pane: the text up to the first zero character,
// line breaks made CR LF, decoded from the file's code page straight into
// UTF-16 so that characters GBK lacks are kept; the file's byte-order mark and
// line ends are noted for writing it back the same way.

#include "FileError.h"
#include "TextFileCodec.h"

#include <QByteArray>
#include <QString>

struct FileBytesResult
{
    FileError error = FileError::None;
    QByteArray bytes;

    bool ok() const { return error == FileError::None; }
};

struct FileTextResult
{
    FileError error = FileError::None;
    QString text;
    TextFileFormat format;
    qsizetype invalidBytes = 0; // bytes invalid in the code page, shown as U+FFFD
    // The text ends at a zero character: where it stands, and the bytes from it on.
    qsizetype zeroAt = 0;
    qsizetype bytesAfterZero = 0;
    // Bytes on disk; 0 tells an empty file from one that starts with a zero byte.
    qint64 fileSize = 0;

    bool ok() const { return error == FileError::None; }
    QString message(const QString& path) const
    {
        return FileErrorMessage(error, path, FileOperation::Open);
    }
};

// The whole file; only regular files are read.
FileBytesResult ReadFileBytes(const QString& path);
// The text of bytes read by ReadFileBytes.
FileTextResult FileTextFromBytes(const QByteArray& bytes, int codePage);
// Both in one.
FileTextResult ReadFileText(const QString& path, int codePage);
