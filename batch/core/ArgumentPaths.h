#pragma once
// File names from the command line whose bytes are not valid UTF-8 (GBK
// names from old archives, say) cannot be held in a QString without loss, so
// Qt would look for another name. Each gets a link in a private folder, named
// by its bytes read as GBK, that points at the real bytes; the link reads and
// saves through to the file (the atomic save follows links by their bytes).
// The links live as long as this object.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class CArgumentPaths
{
public:
    CArgumentPaths();
    ~CArgumentPaths();

    // The path to open for one argument's bytes: itself when it is valid
    // UTF-8, else a link to it.
    QString pathOf(const char* argument);

    // The arguments that are paths, given the ones Qt decoded (which may
    // hold U+FFFD): each one Qt spoiled is replaced by its link.
    QStringList resolve(const QStringList& decoded, int argc, char** argv);

private:
    std::unique_ptr<QTemporaryDir> m_links;
    int m_nLinks = 0;
};
