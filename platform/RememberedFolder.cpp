/*
 * Keeps one folder per key in QSettings and falls back to the process's current folder when the
 * stored one is missing or gone.
 */
#include "RememberedFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {
QString settingsKey(const QString& key)
{
    return QStringLiteral("Settings/") + key;
}
} // namespace

RememberedFolder::RememberedFolder(const QString& key) : m_key(key) {}

QString RememberedFolder::folder() const
{
    const QString stored = QSettings().value(settingsKey(m_key)).toString();
    if (!stored.isEmpty() && QFileInfo(stored).isDir())
        return stored;
    return QDir::currentPath();
}

void RememberedFolder::remember(const QString& chosenFile)
{
    const QString folder = QFileInfo(chosenFile).absolutePath();
    QSettings settings;
    settings.setValue(settingsKey(m_key), folder);
    // Written out now, not at a later event loop pass, so another running instance can read it.
    settings.sync();
    QDir::setCurrent(folder);
}
