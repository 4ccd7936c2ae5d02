#pragma once
// Why a file could not be opened, read or written, and the text the user is
// shown for it. The causes follow the classic file-exception kinds so that the
// messages stay those users know.

#include <QString>

enum class FileError
{
    None,
    Generic,
    NotFound,
    BadPath,
    TooManyOpenFiles,
    AccessDenied,
    InvalidHandle,
    DirectoryFull,
    BadSeek,
    HardwareIo,
    SharingViolation,
    LockViolation,
    DiskFull,
    EndOfFile,
    TooLarge,
    // No text of its own: the operation's general message is shown.
    Unspecified,
};

enum class FileOperation
{
    Open,
    Create,
    Write
};

FileError FileErrorFromErrno(int error);

// The message for a failure of operation on path; empty for FileError::None.
// A file chosen by a name whose bytes are not valid UTF-8 (shown with U+FFFD)
// cannot be found by that name.
QString UnreadableNameMessage(const QString& path);

QString FileErrorMessage(FileError error, const QString& path, FileOperation operation);
