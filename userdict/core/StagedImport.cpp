/*
 * Builds a second set of user dictionaries under names ending in ".import" and exchanges it with
 * the set in use by renames alone. begin() clears leftovers and makes the folders, the caller then
 * fills listingPath() and userFolder(), and commit() does the swap. Old items wait under ".old"
 * names until every rename has worked, so a failed step can be undone. m_bBegun and m_bCommitted
 * tell the destructor whether staged files are still to be removed.
 */
#include "StagedImport.h"

#include "EngineCatalog.h"
#include "LogCategories.h"
#include "UserDictPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {

const QString kStaged = QStringLiteral(".import");
const QString kOld = QStringLiteral(".old");

// The suffixes must join the folder's own name: "User/" becomes "User" and then "User.import".
// With the slash kept, ".import" would be an entry inside the folder.
QString withoutSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder.chopped(1) : folder;
}

void removeAll(const QString& path)
{
    // A symbolic link is removed itself and its target left alone. exists() is false for a
    // dangling link, so isSymLink() is asked as well.
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else if (info.exists() || info.isSymLink())
        QFile::remove(path);
}

// Everything written so far reaches the disk before anything is swapped.
void syncFileSystemOf(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::syncfs(fd);
    ::close(fd);
}

bool rename(const QString& from, const QString& to)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    qCWarning(lcUserDict) << "import: cannot move" << from << "to" << to << strerror(errno);
    return false;
}

} // namespace

CStagedImport::CStagedImport() = default;

CStagedImport::~CStagedImport()
{
    if (m_bBegun && !m_bCommitted)
        removeStaging();
}

QString CStagedImport::listingPath() const
{
    return UserDictPaths::listingFile() + kStaged;
}

QString CStagedImport::userFolder(int direction) const
{
    return withoutSlash(UserDictPaths::userFolder(direction)) + kStaged + QLatin1Char('/');
}

void CStagedImport::removeStaging() const
{
    removeAll(listingPath());
    for (int d = 0; d < EngineCatalog::kDirectionCount; ++d)
        removeAll(withoutSlash(userFolder(d)));
}

bool CStagedImport::begin()
{
    if (UserDictPaths::listingFile().isEmpty() || UserDictPaths::enginesFolder().isEmpty() ||
        !UserDictPaths::makeListingFolder())
        return false;
    // Set before the first folder is made, so that a begin() failing halfway is still cleaned up
    // by the destructor.
    m_bBegun = true;
    // What an interrupted import or swap left behind.
    removeStaging();
    removeAll(UserDictPaths::listingFile() + kOld);
    for (int d = 0; d < EngineCatalog::kDirectionCount; ++d) {
        removeAll(withoutSlash(UserDictPaths::userFolder(d)) + kOld);
        if (!QDir().mkpath(userFolder(d)))
            return false;
    }
    return true;
}

bool CStagedImport::commit(bool& rolledBack)
{
    rolledBack = true;
    syncFileSystemOf(UserDictPaths::enginesFolder());

    // Each step done, as (from, to), so that a failure can undo them in reverse.
    QList<std::pair<QString, QString>> done;
    const auto move = [&done](const QString& from, const QString& to) {
        if (!rename(from, to))
            return false;
        // Only renames that worked are recorded, so the list holds exactly what there is to undo.
        done.append({from, to});
        return true;
    };
    const auto undo = [&done, &rolledBack] {
        while (!done.isEmpty()) {
            // Newest first: the new folder leaves its place before the old one returns to it, and
            // the sub-folders go back last. A step that fails clears rolledBack, but the remaining
            // ones are still tried.
            const auto [from, to] = done.takeLast();
            if (!rename(to, from))
                rolledBack = false;
        }
        return false;
    };

    const QString listing = UserDictPaths::listingFile();
    if (QFileInfo::exists(listing) && !move(listing, listing + kOld))
        return undo();
    if (!m_bDropListing && QFileInfo::exists(listingPath()) && !move(listingPath(), listing))
        return undo();
    for (int d = 0; d < EngineCatalog::kDirectionCount; ++d) {
        const QString current = withoutSlash(UserDictPaths::userFolder(d));
        const QString staged = withoutSlash(userFolder(d));
        if (QFileInfo(current).isDir()) {
            const QStringList subFolders =
                QDir(current).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
            for (const QString& sub : subFolders) {
                if (!move(current + QLatin1Char('/') + sub, staged + QLatin1Char('/') + sub))
                    return undo();
            }
            if (!move(current, current + kOld))
                return undo();
        }
        // The name is free by now, as the old folder was moved away above.
        if (!move(staged, current))
            return undo();
    }
    // From here the import counts as done; old copies that cannot be removed do not make it fail.
    m_bCommitted = true;
    syncFileSystemOf(UserDictPaths::enginesFolder());
    removeAll(listing + kOld);
    for (int d = 0; d < EngineCatalog::kDirectionCount; ++d)
        removeAll(withoutSlash(UserDictPaths::userFolder(d)) + kOld);
    removeAll(listingPath());
    return true;
}
