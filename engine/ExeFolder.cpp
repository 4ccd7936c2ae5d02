#include "ExeFolder.h"

#include <QByteArray>
#include <QFile>
#include <cstring>
#include <limits.h>
#include <unistd.h>

namespace {

QByteArray programFolder()
{
    const QByteArray overridden = qgetenv("PARLEX_PROGRAM_DIR");
    if (!overridden.isEmpty())
        return overridden.endsWith('/') ? overridden : overridden + '/';

    QByteArray path(PATH_MAX, Qt::Uninitialized);
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), std::size_t(path.size()));
    if (length <= 0 || length >= path.size())
        return QByteArray();
    path.truncate(length);
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArray();
    return path.first(slash + 1);
}

} // namespace

int ExeFolder(char* buffer, std::size_t size)
{
    if (!buffer || size == 0)
        return 0;
    buffer[0] = 0;
    const QByteArray folder = programFolder();
    if (folder.isEmpty() || std::size_t(folder.size()) >= size)
        return 0;
    std::memcpy(buffer, folder.constData(), std::size_t(folder.size()) + 1);
    return int(folder.size());
}

QString ExeFolderPath()
{
    return QFile::decodeName(programFolder());
}
