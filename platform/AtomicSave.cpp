/*
 * Puts Qt strings, bool results and log lines around an AtomicFile, which does the file work and
 * holds the error. A save runs open(), write(), then commit() or commitAs(); after a false return,
 * error() and errorString() still give the reason.
 */
#include "AtomicSave.h"

#include "LogCategories.h"
#include "SystemError.h"

#include <QFile>

AtomicSave::AtomicSave(const QString& path, AtomicFile::Access access)
    : m_path(path), m_file(QFile::encodeName(path).toStdString(), access)
{
}

bool AtomicSave::open()
{
    if (m_file.open() == 0)
        return true;
    qCWarning(lcIo) << "cannot save" << m_path << errorString();
    return false;
}

bool AtomicSave::write(QByteArrayView bytes)
{
    // Not logged here: a failed write makes the later commit() fail too, and that logs the reason.
    return m_file.write(bytes.data(), std::size_t(bytes.size())) == 0;
}

bool AtomicSave::commit()
{
    if (m_file.commit() == 0)
        return true;
    qCWarning(lcIo) << "save failed" << m_path << errorString();
    return false;
}

bool AtomicSave::sync()
{
    if (m_file.sync() == 0)
        return true;
    qCWarning(lcIo) << "sync failed" << m_path << errorString();
    return false;
}

bool AtomicSave::writeOut()
{
    if (m_file.writeOut() == 0)
        return true;
    qCWarning(lcIo) << "write-out failed" << m_path << errorString();
    return false;
}

int AtomicSave::syncFileSystem() const
{
    const int error = m_file.syncFileSystem();
    // Worded from the returned code, because errorString() would read the error held by m_file
    // instead.
    if (error)
        qCWarning(lcIo) << "sync of the file system failed" << m_path << SystemErrorText(error);
    return error;
}

bool AtomicSave::synced(int error)
{
    if (m_file.synced(error) == 0)
        return true;
    qCWarning(lcIo) << "sync failed" << m_path << errorString();
    return false;
}

void AtomicSave::syncFolder(const QString& path)
{
    AtomicFile::syncFolder(QFile::encodeName(path).toStdString());
}

bool AtomicSave::commitAs(const QString& path)
{
    if (m_file.commitAs(QFile::encodeName(path).toStdString()) == 0)
        return true;
    // Logs the path asked for in this call, since m_path is not the target here.
    qCWarning(lcIo) << "save failed" << path << errorString();
    return false;
}

QString AtomicSave::errorString() const
{
    return SystemErrorText(error());
}

int AtomicSave::writeFile(const QString& path, QByteArrayView bytes, AtomicFile::Access access)
{
    AtomicSave save(path, access);
    // The result of commit() can be dropped: error() below covers whichever of the three steps
    // failed.
    if (save.open() && save.write(bytes))
        save.commit();
    return save.error();
}
