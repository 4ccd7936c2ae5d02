/*
 * Turns raw command-line bytes into paths a QString can carry. resolve() walks the decoded
 * arguments and argv in step and passes the raw bytes of those holding U+FFFD to pathOf(), which
 * makes a symbolic link when they are not valid UTF-8. If the folder or the link cannot be made,
 * the lossy decoded name is returned instead.
 */
#include "ArgumentPaths.h"

#include "CodePage.h"
#include "EncodingDetector.h"
#include "LogCategories.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <unistd.h>

CArgumentPaths::CArgumentPaths() = default;
CArgumentPaths::~CArgumentPaths() = default;

QString CArgumentPaths::pathOf(const char* argument)
{
    const QByteArray bytes(argument);
    if (IsValidUtf8(bytes))
        return QFile::decodeName(bytes);
    if (!m_links) {
        m_links = std::make_unique<QTemporaryDir>();
        if (!m_links->isValid())
            return QFile::decodeName(bytes);
    }
    QByteArray target = bytes;
    // The link lies in another folder, and a relative target would be looked up from there.
    if (!target.startsWith('/')) {
        char cwd[4096];
        if (::getcwd(cwd, sizeof cwd))
            target = QByteArray(cwd) + '/' + target;
    }
    // Without a slash the index is -1, so mid(0) takes the whole argument.
    const qsizetype slash = bytes.lastIndexOf('/');
    // Most such names are GBK; whatever GBK cannot read shows as U+FFFD.
    QString name = CodePage::decode(bytes.mid(slash + 1), CodePage::Gbk);
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    // One folder per argument keeps equal names apart.
    const QString folder = m_links->filePath(QString::number(++m_nLinks));
    QDir().mkpath(folder);
    const QString link = folder + QLatin1Char('/') + name;
    if (::symlink(target.constData(), QFile::encodeName(link).constData()) != 0) {
        qCWarning(lcIo) << "cannot link" << link << "to a non-UTF-8 name:" << std::strerror(errno);
        return QFile::decodeName(bytes);
    }
    return link;
}

QStringList CArgumentPaths::resolve(const QStringList& decoded, int argc, char** argv)
{
    QStringList paths;
    int next = 1;
    for (const QString& argument : decoded) {
        if (!argument.contains(QChar(0xFFFD))) {
            paths.append(argument);
            continue;
        }
        // The raw argument Qt decoded into this one.
        for (; next < argc; ++next) {
            if (QFile::decodeName(argv[next]) == argument)
                break;
        }
        // Moving past the match gives two arguments that decode alike their own raw bytes.
        paths.append(next < argc ? pathOf(argv[next++]) : argument);
    }
    return paths;
}
