#pragma once
// What identifies a file's state on disk: the file itself (device and inode)
// and its size and last modification.

#include <QString>
#include <optional>

struct FileStamp
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0; // since the epoch

    bool operator==(const FileStamp&) const = default;
};

// nullopt when the file's information cannot be read.
std::optional<FileStamp> ReadFileStamp(const QString& path);
