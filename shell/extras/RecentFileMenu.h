#pragma once
// The submenu "最近打开的文件(&M)" of a file menu, rebuilt from the recent-file
// list each time the file menu opens. With no recent files it shows the
// placeholder "最近文件" greyed.

#include <QObject>

class QMenu;
class CRecentFileList;

class CRecentFileMenu : public QObject
{
    Q_OBJECT
public:
    // The submenu is created as a child of fileMenu; the caller inserts it
    // (fileMenu->addMenu(submenu())) where it belongs.
    CRecentFileMenu(QMenu* fileMenu, const CRecentFileList& list);

    QMenu* submenu() const { return m_submenu; }

    // currentFolder: files in it are shown by name alone.
    void rebuild(const QString& currentFolder);
    void rebuild();

Q_SIGNALS:
    // An entry was chosen.
    void openRequested(const QString& path);

private:
    const CRecentFileList& m_list;
    QMenu* m_submenu = nullptr;
};
