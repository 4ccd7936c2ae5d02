/*
 * Writes or reads a whole file in one call, with failures reported through the returned value.
 */
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    // The flush pushes Qt's buffer out, so a late write error still gives false.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size() && file.flush();
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<unreadable>");
    return file.readAll();
}
