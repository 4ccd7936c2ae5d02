#pragma once
// Reading a text file into a pane: the bytes up to the first zero byte, line
// breaks made CR LF, decoded from the file's code page straight into UTF-16 so
// that characters GBK lacks are kept.

#include "FileError.h"

#include <QString>

struct FileTextResult
{
    FileError error = FileError::None;
    QString text;
    // Bytes on disk; 0 tells an empty file from one that starts with a zero byte.
    qint64 fileSize = 0;

    bool ok() const { return error == FileError::None; }
    QString message(const QString& path) const
    {
        return FileErrorMessage(error, path, FileOperation::Open);
    }
};

// Positions count GBK bytes in 32-bit integers and line breaks may double the
// text, so larger files are refused.
constexpr qint64 kMaxTextFileSize = qint64(512) * 1024 * 1024;

// codePage: 936, 950 or 932. Only regular files are read.
FileTextResult ReadFileText(const QString& path, int codePage);
