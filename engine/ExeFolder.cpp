/*
 * Hands out ProgramFolder::path() as bytes in a caller's buffer or as a QString.
 */
#include "ExeFolder.h"

#include "ProgramFolder.h"

#include <QFile>
#include <cstring>

int ExeFolder(char* buffer, std::size_t size)
{
    if (!buffer || size == 0)
        return 0;
    buffer[0] = 0;
    const std::string folder = ProgramFolder::path();
    // An exact fit fails too: 10 bytes need a buffer of 11 for the NUL.
    if (folder.empty() || folder.size() >= size)
        return 0;
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return int(folder.size());
}

QString ExeFolderPath()
{
    return QFile::decodeName(QByteArray::fromStdString(ProgramFolder::path()));
}
