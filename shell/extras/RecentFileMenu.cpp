/*
 * Fills a submenu from the recent-file list and emits the path of the entry that is chosen. The
 * list is kept by reference, so it must outlive this object.
 */
#include "RecentFileMenu.h"

#include "CommandIds.h"
#include "RecentFileList.h"

#include <QAction>
#include <QDir>
#include <QMenu>

CRecentFileMenu::CRecentFileMenu(QMenu* fileMenu, const CRecentFileList& list)
    : QObject(fileMenu), m_list(list)
{
    m_submenu = new QMenu(tr("最近打开的文件(&M)"), fileMenu);
    connect(fileMenu, &QMenu::aboutToShow, this, qOverload<>(&CRecentFileMenu::rebuild));
    rebuild();
}

void CRecentFileMenu::rebuild()
{
    rebuild(QDir::currentPath());
}

void CRecentFileMenu::rebuild(const QString& currentFolder)
{
    // clear() also deletes the actions the menu owns, and their connections go with them.
    m_submenu->clear();
    const QStringList paths = m_list.paths();
    if (paths.isEmpty()) {
        QAction* placeholder = m_submenu->addAction(tr("最近文件"));
        placeholder->setData(int(Cmd::RecentFileFirst));
        placeholder->setEnabled(false);
        return;
    }
    // Paths beyond the range of command ids are left out, so an entry cannot take the id of
    // another command.
    for (int i = 0; i < paths.size() && i <= Cmd::RecentFileLast - Cmd::RecentFileFirst; ++i) {
        const QString path = paths[i];
        QAction* action = m_submenu->addAction(
            CRecentFileList::menuText(i, CRecentFileList::displayName(path, currentFolder)));
        action->setData(int(Cmd::RecentFileFirst) + i);
        action->setStatusTip(tr("打开该文档"));
        action->setToolTip(path);
        // The path is copied, so an entry opens what it shows even if the list changes meanwhile.
        connect(action, &QAction::triggered, this, [this, path] { Q_EMIT openRequested(path); });
    }
}
