#include "RecoveryFolder.h"

#include "AtomicSave.h"
#include "LogCategories.h"
#include "SystemError.h"
#include "UserDataPaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString kSuffix = QStringLiteral(".recovery");
const QString kLockSuffix = QStringLiteral(".lock");

// "<instance>-<document>.recovery" → "<instance>"
QString instanceOf(const QString& fileName)
{
    const QString base = fileName.chopped(kSuffix.size());
    return base.left(base.lastIndexOf(QLatin1Char('-')));
}

// Nobody holds the lock: its program is gone.
bool lockIsFree(const QString& lockPath)
{
    const int fd = ::open(QFile::encodeName(lockPath).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return true;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

} // namespace

CRecoveryFolder::CRecoveryFolder(const QString& folder)
    : m_strFolder(folder.isEmpty() ? QFile::decodeName(UserData::recoveryFolder().c_str()) : folder)
{
}

CRecoveryFolder::~CRecoveryFolder()
{
    if (m_nLockFd >= 0) {
        QFile::remove(m_strFolder + m_strInstance + kLockSuffix);
        ::close(m_nLockFd);
    }
}

bool CRecoveryFolder::claim()
{
    if (m_nLockFd >= 0)
        return true;
    if (m_strFolder.isEmpty() ||
        !UserData::makeFolders(QFile::encodeName(m_strFolder).toStdString())) {
        qCWarning(lcIo, "No recovery folder %s: %s", qPrintable(m_strFolder),
                  qPrintable(SystemErrorText(errno)));
        return false;
    }
    m_strInstance = QStringLiteral("%1-%2")
                        .arg(QDateTime::currentMSecsSinceEpoch(), 0, 36)
                        .arg(QRandomGenerator::global()->generate(), 0, 36);
    const QString lockPath = m_strFolder + m_strInstance + kLockSuffix;
    const int fd = ::open(QFile::encodeName(lockPath).constData(),
                          O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        qCWarning(lcIo, "No recovery lock %s: %s", qPrintable(lockPath),
                  qPrintable(SystemErrorText(errno)));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    m_nLockFd = fd;
    return true;
}

QString CRecoveryFolder::fileFor(quint64 document) const
{
    return m_strFolder + m_strInstance + QLatin1Char('-') + QString::number(document) + kSuffix;
}

bool CRecoveryFolder::write(quint64 document, const QByteArray& bytes)
{
    if (!claim())
        return false;
    const QString path = fileFor(document);
    // The user's unsaved text: nobody else reads it, whatever the folder or the umask allow.
    if (const int error = AtomicSave::writeFile(path, bytes, AtomicFile::Access::OwnerOnly)) {
        qCWarning(lcIo, "Recovery file %s not written: %s", qPrintable(path),
                  qPrintable(SystemErrorText(error)));
        return false;
    }
    return true;
}

void CRecoveryFolder::remove(quint64 document)
{
    if (m_nLockFd >= 0)
        QFile::remove(fileFor(document));
}

QStringList CRecoveryFolder::orphans() const
{
    QDir dir(m_strFolder);
    QFileInfoList files =
        dir.entryInfoList({QLatin1Char('*') + kSuffix}, QDir::Files, QDir::Time | QDir::Reversed);
    QStringList found;
    for (const QFileInfo& info : files) {
        const QString instance = instanceOf(info.fileName());
        if (instance.isEmpty() || instance == m_strInstance)
            continue;
        if (lockIsFree(m_strFolder + instance + kLockSuffix))
            found << info.filePath();
    }
    return found;
}

void CRecoveryFolder::discard(const QString& path) const
{
    QFile::remove(path);
    const QString instance = instanceOf(QFileInfo(path).fileName());
    const QStringList left =
        QDir(m_strFolder).entryList({instance + QLatin1String("-*") + kSuffix}, QDir::Files);
    if (left.isEmpty() && lockIsFree(m_strFolder + instance + kLockSuffix))
        QFile::remove(m_strFolder + instance + kLockSuffix);
}

void CRecoveryFolder::sweep() const
{
    const QDir dir(m_strFolder);
    const QDateTime settled = QDateTime::currentDateTime().addSecs(-60);
    // A cut write's file outlives its lock once the program's recovery files
    // have been taken, so it is judged by its own name.
    for (const QFileInfo& cut :
         dir.entryInfoList({QLatin1Char('*') + kSuffix + QLatin1String(".*.tmp")}, QDir::Files)) {
        const QString name = cut.fileName();
        const QString instance = instanceOf(name.left(name.indexOf(kSuffix) + kSuffix.size()));
        if (!instance.isEmpty() && instance != m_strInstance && cut.lastModified() <= settled &&
            lockIsFree(m_strFolder + instance + kLockSuffix))
            QFile::remove(cut.filePath());
    }
    for (const QFileInfo& lock : dir.entryInfoList({QLatin1Char('*') + kLockSuffix}, QDir::Files)) {
        const QString instance = lock.fileName().chopped(kLockSuffix.size());
        if (instance == m_strInstance || lock.lastModified() > settled ||
            !lockIsFree(lock.filePath()))
            continue;
        if (dir.entryList({instance + QLatin1String("-*") + kSuffix}, QDir::Files).isEmpty())
            QFile::remove(lock.filePath());
    }
}
