#include "BatchFolderSync.h"

#include "AtomicSave.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

CBatchFolderSync::~CBatchFolderSync()
{
    syncAll();
}

void CBatchFolderSync::committed(const QString& path)
{
    // Called on the run's thread for every output: a string cut and one
    // lstat rather than a QFileInfo's work.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash > 0 && path.startsWith(QLatin1Char('/')))
        m_folders.insert(path.left(slash));
    else
        m_folders.insert(QFileInfo(path).absolutePath());
    // A link is followed: its target was replaced in the target's folder.
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode))
        m_folders.insert(QFileInfo(QFileInfo(path).canonicalFilePath()).absolutePath());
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
