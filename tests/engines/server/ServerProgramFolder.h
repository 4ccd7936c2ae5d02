#pragma once
// A temporary program folder with the server engine installed as the slot
// library of chosen directions, and a temporary XDG_CONFIG_HOME holding
// engines.conf. Both environment variables are restored afterwards.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class ServerProgramFolder
{
public:
    ServerProgramFolder();
    ~ServerProgramFolder();

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path() + '/'; }
    QString userFolder(int direction) const;
    QString confPath() const;

    bool install(int direction);
    bool writeConf(const QByteArray& text);

private:
    QTemporaryDir m_dir;
    QByteArray m_oldProgram, m_oldConfig;
    bool m_hadProgram, m_hadConfig;
};
