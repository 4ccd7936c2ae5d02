#pragma once
// Whole-file helpers the tests share.

#include <QByteArray>
#include <QString>

// Writes the bytes, making the folders on the way; false when any step fails.
bool writeBytes(const QString& path, const QByteArray& bytes);
// The file's bytes; "<unreadable>" when it cannot be read, so that a
// comparison with any content fails.
QByteArray readBytes(const QString& path);
