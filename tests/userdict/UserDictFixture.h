#pragma once
// Small file helpers shared by the user dictionary tests.

#include "CodePage.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace UserDictFixture {

inline QByteArray gbk(const QString& text)
{
    return CodePage::encode(text, CodePage::Gbk);
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size() && file.flush();
}

// The file's bytes; "<unreadable>" when it cannot be read, so that a
// comparison with any content fails.
inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<unreadable>");
    return file.readAll();
}

// "word=second<DEL>meanings".
inline QByteArray line(const QString& word, const QString& second, const QString& meanings)
{
    return gbk(word) + '=' + gbk(second) + '\x7f' + gbk(meanings);
}

} // namespace UserDictFixture
