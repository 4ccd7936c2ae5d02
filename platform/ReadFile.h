#pragma once
// Reading a whole outside file from Qt code, by the rule of RegularFile:
// never blocks on a pipe, refuses anything but a regular file.

#include <QByteArray>
#include <QString>

// 0 and the bytes, or ENOENT, RegularFile::kNotRegular, EFBIG or the errno.
int ReadRegularFile(const QString& path, qsizetype maxBytes, QByteArray& out);
