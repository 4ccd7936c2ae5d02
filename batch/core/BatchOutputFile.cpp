#include "BatchOutputFile.h"

#include <QFileInfo>
#include <unistd.h>

CBatchOutputFile::CBatchOutputFile(const QString& path) : m_file(path) {}

CBatchOutputFile::~CBatchOutputFile()
{
    discard();
}

bool CBatchOutputFile::open()
{
    const QFileInfo target(m_file.fileName());
    if (target.exists() && !target.isFile())
        return false;
    m_bOk = m_file.open(QIODevice::WriteOnly);
    return m_bOk;
}

bool CBatchOutputFile::write(QByteArrayView bytes)
{
    if (!m_bOk)
        return false;
    if (m_file.write(bytes.data(), bytes.size()) != bytes.size())
        m_bOk = false;
    return m_bOk;
}

bool CBatchOutputFile::commit()
{
    if (!m_bOk)
        return false;
    m_bOk = false;
    // commit() does not check the sync to disk, so a full or failing disk
    // would otherwise replace the old file with a broken one.
    if (!m_file.flush() || ::fdatasync(m_file.handle()) != 0) {
        m_file.cancelWriting();
        m_file.commit();
        return false;
    }
    return m_file.commit();
}

void CBatchOutputFile::discard()
{
    if (m_file.isOpen()) {
        m_file.cancelWriting();
        m_file.commit();
    }
    m_bOk = false;
}
