/*
 * Hands a Qt path to RegularFile::read in QFile's on-disk encoding and copies the bytes into a
 * QByteArray.
 */
#include "ReadFile.h"

#include "RegularFile.h"

#include <QFile>

int ReadRegularFile(const QString& path, qsizetype maxBytes, QByteArray& out)
{
    std::string bytes;
    const int error =
        RegularFile::read(QFile::encodeName(path).toStdString(), std::size_t(maxBytes), bytes);
    out = QByteArray(bytes.data(), qsizetype(bytes.size()));
    return error;
}
