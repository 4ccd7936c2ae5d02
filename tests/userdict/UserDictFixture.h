#pragma once
// Small file helpers shared by the user dictionary tests.

#include "CodePage.h"
#include "TestFiles.h"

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

// "word=second<DEL>meanings".
inline QByteArray line(const QString& word, const QString& second, const QString& meanings)
{
    return gbk(word) + '=' + gbk(second) + '\x7f' + gbk(meanings);
}

} // namespace UserDictFixture
