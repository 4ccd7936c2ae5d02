#pragma once
// The folder a file chooser last took a file from, kept in the settings store
// at once so that the next chooser (in this or a later instance) starts there.

#include <QString>

class RememberedFolder
{
public:
    // key: the store's key under "Settings", one per kind of chooser.
    explicit RememberedFolder(const QString& key);

    // Where a chooser starts: the remembered folder while it exists, else the
    // current folder.
    QString folder() const;
    // Remembers the folder of a chosen file and makes it the current folder,
    // as choosers do on other platforms; recent-file names are shown
    // relative to it.
    void remember(const QString& chosenFile);

private:
    QString m_key;
};
