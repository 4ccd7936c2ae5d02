#include "ServerProgramFolder.h"

#include "EngineCatalog.h"

#include <QDir>
#include <QFile>

ServerProgramFolder::ServerProgramFolder()
    : m_oldProgram(qgetenv("PARLEX_PROGRAM_DIR")), m_oldConfig(qgetenv("XDG_CONFIG_HOME")),
      m_hadProgram(qEnvironmentVariableIsSet("PARLEX_PROGRAM_DIR")),
      m_hadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
{
    qputenv("PARLEX_PROGRAM_DIR", QFile::encodeName(path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path() + "/config"));
}

ServerProgramFolder::~ServerProgramFolder()
{
    if (m_hadProgram)
        qputenv("PARLEX_PROGRAM_DIR", m_oldProgram);
    else
        qunsetenv("PARLEX_PROGRAM_DIR");
    if (m_hadConfig)
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

QString ServerProgramFolder::userFolder(int direction) const
{
    return path() + "Engines/" + EngineCatalog::engineFolder(direction) + "User/";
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
