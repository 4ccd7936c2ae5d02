/*
 * Keeps the program, config, data and cache folders of a test inside one temporary directory and
 * points the environment variables there on construction. The path methods only build names;
 * install() and writeConf() create the folders they need and report failure by returning false.
 */
#include "ServerProgramFolder.h"

#include "EngineCatalog.h"

#include <QDir>
#include <QFile>

ServerProgramFolder::ServerProgramFolder()
{
    // m_environment is declared after m_dir and so destroyed before it, while the folder still
    // exists.
    m_environment.set("PARLEX_PROGRAM_DIR", QFile::encodeName(path()));
    m_environment.set("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path() + "/config"));
    m_environment.set("XDG_DATA_HOME", QFile::encodeName(m_dir.path() + "/data"));
    m_environment.set("XDG_CACHE_HOME", QFile::encodeName(m_dir.path() + "/cache"));
}

QString ServerProgramFolder::cacheFolder() const
{
    return m_dir.path() + "/cache/Velmoran/ServerCache/";
}

QString ServerProgramFolder::userFolder(int direction) const
{
    return m_dir.path() + "/data/Velmoran/Engines/" + EngineCatalog::engineFolder(direction) +
           "User/";
}

QString ServerProgramFolder::confPath() const
{
    return m_dir.path() + "/config/Velmoran/engines.conf";
}

bool ServerProgramFolder::install(int direction)
{
    const QString folder = path() + "Engines/" + EngineCatalog::engineFolder(direction);
    const QString built = QStringLiteral(PARLEX_ENGINES_BUILD_DIR "/") +
                          EngineCatalog::engineFolder(direction) + "Server/" +
                          EngineCatalog::libraryName(direction);
    // QFile::copy does not overwrite, so installing the same direction twice returns false the
    // second time.
    return QDir().mkpath(folder) &&
           QFile::copy(built, folder + EngineCatalog::libraryName(direction));
}

bool ServerProgramFolder::writeConf(const QByteArray& text)
{
    if (!QDir().mkpath(m_dir.path() + "/config/Velmoran"))
        return false;
    QFile file(confPath());
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}
