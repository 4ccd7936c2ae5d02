/*
 * Sets up a throwaway program folder and points the environment at it before a test uses any path.
 * installEngine() copies a built library in and lets setControl() write its settings; the engine
 * then logs beside itself, where callLog() reads. path() and userHome() end in a slash, so names
 * are appended directly. A direction the catalogue does not know gives an empty folder, which
 * installEngine() and setControl() answer with false.
 */
#include "TestProgramFolder.h"

#include "EngineCatalog.h"
#include "UserDataPaths.h"

#include <QDir>
#include <QFile>

namespace {

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(content) == content.size() && file.flush();
}

} // namespace

TestProgramFolder::TestProgramFolder(Layout layout) : m_layout(layout)
{
    // If either temporary folder could not be made, the environment stays as it was.
    if (!isValid())
        return;
    m_environment.set("PARLEX_PROGRAM_DIR", QFile::encodeName(path()));
    // The engine host stays the built one: this folder holds engines only.
    m_environment.set("PARLEX_ENGINE_HOST", PARLEX_ENGINE_HOST_BINARY);
    if (layout == Layout::Portable) {
        writeFile(path() + QLatin1String(UserData::kPortableMarker), QByteArray());
        // Leaves before the XDG variables are touched; the portable layout keeps those of the test
        // run.
        return;
    }
    m_environment.set("XDG_DATA_HOME", QFile::encodeName(userHome() + QStringLiteral("data")));
    m_environment.set("XDG_CONFIG_HOME", QFile::encodeName(userHome() + QStringLiteral("config")));
    m_environment.set("XDG_CACHE_HOME", QFile::encodeName(userHome() + QStringLiteral("cache")));
}

QString TestProgramFolder::path() const
{
    return m_dir.path() + QLatin1Char('/');
}

QString TestProgramFolder::userHome() const
{
    return m_home.path() + QLatin1Char('/');
}

QString TestProgramFolder::dataFolder() const
{
    return m_layout == Layout::Portable ? path() : userHome() + QStringLiteral("data/Velmoran/");
}

QString TestProgramFolder::userFolder(int direction) const
{
    if (!EngineCatalog::isValid(direction))
        return QString();
    return dataFolder() + QStringLiteral("Engines/") +
           QString::fromLatin1(EngineCatalog::engineFolder(direction)) + QStringLiteral("User");
}

QString TestProgramFolder::engineFolder(int direction) const
{
    if (!EngineCatalog::isValid(direction))
        return QString();
    return path() + QStringLiteral("Engines/") +
           QString::fromLatin1(EngineCatalog::engineFolder(direction));
}

bool TestProgramFolder::installEngine(int direction, const QStringList& control, bool withExtract)
{
    const QString folder = engineFolder(direction);
    if (!isValid() || folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    const QString library = folder + QString::fromLatin1(EngineCatalog::libraryName(direction));
    // A new file, never an overwrite: the old one may still be mapped by a binding.
    if (QFile::exists(library) && !QFile::remove(library))
        return false;
    const QString built =
        QString::fromUtf8(withExtract ? PARLEX_TEST_ENGINE_FULL : PARLEX_TEST_ENGINE_NOEXTRACT);
    if (!QFile::copy(built, library))
        return false;
    // Written even for an empty list, so the settings of an earlier installation do not linger.
    return setControl(direction, control);
}

bool TestProgramFolder::setControl(int direction, const QStringList& control)
{
    const QString folder = engineFolder(direction);
    // The folder is not created here, so setting up an engine that was never installed fails.
    if (folder.isEmpty() || !QDir(folder).exists())
        return false;
    QByteArray content;
    for (const QString& line : control)
        content += line.toUtf8() + '\n';
    return writeFile(folder + QStringLiteral("testengine.ini"), content);
}

bool TestProgramFolder::writeProfDict(const QByteArray& content)
{
    return isValid() && writeFile(path() + QStringLiteral("ProfDict.INI"), content);
}

QStringList TestProgramFolder::callLog(int direction) const
{
    QFile file(engineFolder(direction) + QStringLiteral("testengine.log"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringList();
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // The text after the last line end is an empty piece: "a\nb\n" splits into "a", "b" and "".
    // Dropping it leaves one entry per call, and none for an empty log.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void TestProgramFolder::clearCallLog(int direction)
{
    // Removing the file is enough, as the engine opens it in append mode for each line and so
    // makes it anew.
    QFile::remove(engineFolder(direction) + QStringLiteral("testengine.log"));
}
