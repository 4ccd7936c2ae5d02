#include "BatchFolderSync.h"

#include "AtomicSave.h"

#include <QFileInfo>

CBatchFolderSync::~CBatchFolderSync()
{
    syncAll();
}

void CBatchFolderSync::committed(const QString& path)
{
    const QFileInfo output(path);
    m_folders.insert(output.absolutePath());
    // A link is followed: its target was replaced in the target's folder.
    if (output.isSymLink())
        m_folders.insert(QFileInfo(output.canonicalFilePath()).absolutePath());
    if (++m_nFiles >= kFilesPerSync)
        syncAll();
}

void CBatchFolderSync::syncAll()
{
    for (const QString& folder : m_folders)
        AtomicSave::syncFolder(folder + QStringLiteral("/."));
    m_folders.clear();
    m_nFiles = 0;
}
