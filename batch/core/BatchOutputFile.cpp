/*
 * Guards an AtomicSave with an open flag: commit(), commitAs() and discard() clear it, after which
 * writes and commits return false.
 */
#include "BatchOutputFile.h"

CBatchOutputFile::CBatchOutputFile(const QString& path) : m_file(path) {}

CBatchOutputFile::~CBatchOutputFile()
{
    discard();
}

bool CBatchOutputFile::open()
{
    m_bOpen = m_file.open();
    return m_bOpen;
}

bool CBatchOutputFile::write(QByteArrayView bytes)
{
    return m_bOpen && m_file.write(bytes);
}

bool CBatchOutputFile::commit()
{
    if (!m_bOpen)
        return false;
    // Cleared first, so the destructor does not cancel after a commit, even a failed one.
    m_bOpen = false;
    return m_file.commit();
}

bool CBatchOutputFile::commitAs(const QString& path)
{
    if (!m_bOpen)
        return false;
    m_bOpen = false;
    return m_file.commitAs(path);
}

void CBatchOutputFile::discard()
{
    if (m_bOpen)
        m_file.cancel();
    m_bOpen = false;
}
