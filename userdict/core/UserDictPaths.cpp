#include "UserDictPaths.h"

#include "EngineCatalog.h"
#include "ExeFolder.h"
#include "TransEngine.h"

#include <QFile>

namespace UserDictPaths {

namespace {

constexpr char kListingName[] = "UserDict.INI";

QString programFolder()
{
    char buffer[CTransEngine::kMaxPath];
    if (ExeFolder(buffer, sizeof buffer) <= 0)
        return QString();
    return QFile::decodeName(buffer);
}

} // namespace

QString listingFile()
{
    char buffer[CTransEngine::kMaxPath];
    const int length = ExeFolder(buffer, sizeof buffer);
    if (length <= 0 || length + int(sizeof kListingName) > CTransEngine::kMaxPath)
        return QString();
    return QFile::decodeName(buffer) + QLatin1String(kListingName);
}

QString enginesFolder()
{
    const QString program = programFolder();
    return program.isEmpty() ? QString() : program + QStringLiteral("Engines/");
}

QString userFolder(int direction)
{
    const QString engines = enginesFolder();
    if (engines.isEmpty() || !EngineCatalog::isValid(direction))
        return QString();
    return engines + QLatin1String(EngineCatalog::engineFolder(direction)) +
           QStringLiteral("User/");
}

QString engineFolderName(int direction)
{
    if (!EngineCatalog::isValid(direction))
        return QString();
    QString name = QLatin1String(EngineCatalog::engineFolder(direction));
    if (name.endsWith(QLatin1Char('/')))
        name.chop(1);
    return name;
}

} // namespace UserDictPaths
