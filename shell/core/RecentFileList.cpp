/*
 * Keeps a list of distinct cleaned paths, newest first, and shortens them for display. Paths pass
 * through normalised on their way into the list and when one is removed, so different spellings of
 * one path compare equal. merged works on plain lists and leaves the object's own list alone.
 */
#include "RecentFileList.h"

#include "MenuLiteral.h"

#include <QDir>
#include <QFileInfo>

QString CRecentFileList::normalised(const QString& path)
{
    // Works on the text of the path: "/a/../b.txt" becomes "/b.txt", but symbolic links are not
    // resolved.
    return path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

void CRecentFileList::setPaths(const QStringList& paths)
{
    m_paths.clear();
    for (const QString& path : paths) {
        const QString clean = normalised(path);
        if (!clean.isEmpty() && !m_paths.contains(clean) && m_paths.size() < kMaxFiles)
            m_paths.append(clean);
    }
}

void CRecentFileList::add(const QString& path)
{
    const QString clean = normalised(path);
    if (clean.isEmpty())
        return;
    // Removed before it is put in front, so reopening a file moves its entry and pushes no other
    // file out.
    m_paths.removeAll(clean);
    m_paths.prepend(clean);
    while (m_paths.size() > kMaxFiles)
        m_paths.removeLast();
}

void CRecentFileList::remove(const QString& path)
{
    m_paths.removeAll(normalised(path));
}

QString CRecentFileList::displayName(const QString& path, const QString& currentFolder,
                                     int maxLength)
{
    const QFileInfo info(path);
    const QString fileName = info.fileName();
    if (!currentFolder.isEmpty() &&
        QDir::cleanPath(info.absolutePath()) == QDir::cleanPath(currentFolder))
        return fileName;
    if (path.size() <= maxLength)
        return path;

    // Leave out folders after the root, fewest first, until the rest fits.
    const QStringList parts = QDir::cleanPath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString root = path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    // With maxLength 12, "/aaaa/bb/c.txt" (14) becomes "/.../bb/c.txt" (13), still too long, then
    // "/.../c.txt" (10), which is returned.
    for (int dropped = 1; dropped < parts.size(); ++dropped) {
        const QString shortened =
            root + QStringLiteral(".../") + parts.mid(dropped).join(QLatin1Char('/'));
        if (shortened.size() <= maxLength)
            return shortened;
    }
    return fileName;
}

QString CRecentFileList::menuText(int index, const QString& displayName)
{
    // The digit is filled in before the name is added, so a "%1" inside a file name stays as it
    // is. Index 9 would give 0.
    return QStringLiteral("&%1 ").arg((index + 1) % 10) + MenuLiteral(displayName);
}

QStringList CRecentFileList::merged(const QStringList& ours, const QStringList& baseline,
                                    const QStringList& stored, int count)
{
    QStringList result;
    // With baseline A B C, ours C A B and stored D A B C, only C moved up (2 to 0). The result
    // starts with C, then takes D A B from stored.
    for (qsizetype i = 0; i < ours.size(); ++i) {
        const qsizetype was = baseline.indexOf(ours[i]);
        if (was < 0 || i < was)
            result.append(ours[i]);
    }
    // A file that left a full list was pushed out, not removed.
    const bool full = ours.size() >= count;
    for (const QString& path : stored) {
        const bool removedHere = !full && baseline.contains(path) && !ours.contains(path);
        if (!removedHere && !result.contains(path))
            result.append(path);
    }
    // Adds what neither loop took, such as a baseline file that is no longer in the store.
    for (const QString& path : ours) {
        if (!result.contains(path))
            result.append(path);
    }
    while (result.size() > count)
        result.removeLast();
    return result;
}
