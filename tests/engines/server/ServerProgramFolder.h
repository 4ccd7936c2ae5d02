#pragma once
// A temporary program folder with the server engine installed as the slot
// library of chosen directions, a temporary XDG_CONFIG_HOME holding
// engines.conf, a temporary XDG_DATA_HOME for the user words and a temporary
// XDG_CACHE_HOME for the translation cache. The environment variables are
// restored afterwards.

#include "ScopedEnvironment.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class ServerProgramFolder
{
public:
    ServerProgramFolder();

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path() + '/'; }
    QString userFolder(int direction) const;
    QString confPath() const;
    QString cacheFolder() const;

    bool install(int direction);
    bool writeConf(const QByteArray& text);

private:
    QTemporaryDir m_dir;
    ScopedEnvironment m_environment;
};
