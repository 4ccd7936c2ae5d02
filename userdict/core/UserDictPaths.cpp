/*
 * Supplies the other user dictionary code with its paths, decoding the byte strings of UserData
 * into QString. Nothing is cached; each call asks UserData or EngineCatalog again. A path that
 * cannot be given is an empty string, so callers test for that before they append to it.
 */
#include "UserDictPaths.h"

#include "EngineCatalog.h"
#include "LogCategories.h"
#include "TransEngine.h"
#include "UserDataPaths.h"

#include <QFile>
#include <cerrno>
#include <cstring>

namespace UserDictPaths {

namespace {

QString decoded(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

} // namespace

QString listingFile()
{
    const std::string listing = UserData::userDictListing();
    // The length is counted in encoded bytes, before decoding, and a path of exactly kMaxPath
    // bytes is already refused.
    if (listing.empty() || listing.size() >= std::size_t(CTransEngine::kMaxPath))
        return QString();
    return decoded(listing);
}

bool makeListingFolder()
{
    const std::string folder = UserData::dataFolder();
    if (UserData::makeFolders(folder))
        return true;
    const int cause = errno; // the first log line reads configuration files
    qCWarning(lcUserDict, "Data folder %s cannot be created: %s", folder.c_str(),
              std::strerror(cause));
    return false;
}

QString enginesFolder()
{
    return decoded(UserData::enginesFolder());
}

QString userFolder(int direction)
{
    if (!EngineCatalog::isValid(direction))
        return QString();
    return decoded(UserData::userDictFolder(EngineCatalog::engineFolder(direction)));
}

QString engineFolderName(int direction)
{
    if (!EngineCatalog::isValid(direction))
        return QString();
    // The result names a storage in exchange files, where both import and export look it up.
    QString name = QLatin1String(EngineCatalog::engineFolder(direction));
    if (name.endsWith(QLatin1Char('/')))
        name.chop(1);
    return name;
}

} // namespace UserDictPaths
