/*
 * Saves one file through QSaveFile and adds a check that the data reached the disk before the
 * rename. open(), write() and commit() are called in that order; a failed write is remembered in
 * m_bFailed, which refuses further writes and makes commit() cancel.
 */
#include "SyncedSave.h"

#include <QFileInfo>
#include <unistd.h>

CSyncedSave::CSyncedSave(const QString& path) : m_file(path)
{
    // Without a temporary file, open() now fails instead of writing into the target directly.
    m_file.setDirectWriteFallback(false);
}

CSyncedSave::~CSyncedSave()
{
    if (m_bOpen)
        m_file.cancelWriting();
}

bool CSyncedSave::open()
{
    // QSaveFile would write through a link to its target.
    const QFileInfo target(m_file.fileName());
    if (target.isSymLink() || (target.exists() && !target.isFile()))
        return false;
    m_bOpen = m_file.open(QIODevice::WriteOnly);
    m_bFailed = !m_bOpen;
    return m_bOpen;
}

bool CSyncedSave::write(QByteArrayView bytes)
{
    if (!m_bOpen || m_bFailed)
        return false;
    if (m_file.write(bytes.data(), bytes.size()) != bytes.size())
        m_bFailed = true;
    return !m_bFailed;
}

bool CSyncedSave::commit()
{
    if (!m_bOpen)
        return false;
    // Cleared first, so a second commit() is refused and the destructor has nothing left to
    // cancel.
    m_bOpen = false;
    // commit() alone does not notice data that never reached the disk.
    if (m_bFailed || !m_file.flush() || ::fdatasync(m_file.handle()) != 0) {
        m_file.cancelWriting();
        return false;
    }
    return m_file.commit();
}

bool CSyncedSave::writeFile(const QString& path, QByteArrayView bytes)
{
    CSyncedSave save(path);
    return save.open() && save.write(bytes) && save.commit();
}
