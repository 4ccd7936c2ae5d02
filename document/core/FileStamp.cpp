/*
 * Takes identity, size and time from one stat call, which follows symbolic links to their target.
 */
#include "FileStamp.h"

#include <QFile>
#include <sys/stat.h>

std::optional<FileStamp> ReadFileStamp(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    FileStamp stamp;
    stamp.device = quint64(info.st_dev);
    stamp.inode = quint64(info.st_ino);
    stamp.size = qint64(info.st_size);
    // Widened before multiplying; 2 s and 5 ns give 2000000005.
    stamp.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return stamp;
}
