/*
 * Shows help pages from a folder beside the program in a single top-level window. showHelp()
 * checks the page on disk, creates and places the window if there is none, and otherwise just
 * changes its page. The window deletes itself on closing, which s_window notices.
 */
#include "HelpWindow.h"

#include "ExeFolder.h"
#include "IPrompts.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Turns null when the window is destroyed, by closing or together with its owner, so the next
// request builds a new one.
QPointer<CHelpWindow> s_window;
}

QString CHelpWindow::helpFolder()
{
    // Joined without a separator, so the folder path has to end in a slash. An empty result means
    // that the folder is unknown.
    const QString folder = ExeFolderPath();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("help/");
}

QString CHelpWindow::contentsPage()
{
    return helpFolder() + QStringLiteral("index.html");
}

CHelpWindow* CHelpWindow::instance()
{
    return s_window;
}

CHelpWindow::CHelpWindow(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("帮助主题"));
    resize(760, 600);

    m_browser = new QTextBrowser(this);
    m_browser->setAccessibleName(tr("帮助"));
    m_browser->setOpenExternalLinks(true);
    m_browser->setSearchPaths({helpFolder()});

    auto* bar = new QToolBar(this);
    bar->setAccessibleName(tr("帮助工具栏"));
    QAction* back = bar->addAction(tr("后退"), m_browser, &QTextBrowser::backward);
    QAction* forward = bar->addAction(tr("前进"), m_browser, &QTextBrowser::forward);
    bar->addAction(tr("目录"), this,
                   [this] { m_browser->setSource(QUrl::fromLocalFile(contentsPage())); });
    // There is no history yet, and the signals below report only later changes.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        setWindowTitle(tr("帮助主题") + QStringLiteral(" - ") + m_browser->documentTitle());
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_browser);
}

void CHelpWindow::placeBeside(QWidget* owner)
{
    QWidget* frame = owner ? owner->window() : nullptr;
    QScreen* screen = frame ? frame->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Our own frame is not known before the first show; the owner's is the best guess.
    QMargins margins;
    if (frame && frame->isVisible()) {
        const QRect outer = frame->frameGeometry();
        const QRect inner = frame->geometry();
        margins = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                           outer.right() - inner.right(), outer.bottom() - inner.bottom());
    }
    const QSize room = area.size().shrunkBy(margins);
    // The minimum size is itself limited to the room, so a small screen wins over the size hint.
    resize(size().boundedTo(room).expandedTo(minimumSizeHint().boundedTo(room)));

    const QSize outerSize = size().grownBy(margins);
    QRect placed(QPoint(), outerSize);
    placed.moveCenter(frame && frame->isVisible() ? frame->frameGeometry().center()
                                                  : area.center());
    // right() is the last pixel inside, hence the + 1: an area from 0 to 1919 and an outer width
    // of 760 allow a left edge of up to 1160. The inner max keeps the upper limit from dropping
    // below the lower one, for which std::clamp is undefined.
    placed.moveLeft(std::clamp(placed.left(), area.left(),
                               std::max(area.left(), area.right() - outerSize.width() + 1)));
    placed.moveTop(std::clamp(placed.top(), area.top(),
                              std::max(area.top(), area.bottom() - outerSize.height() + 1)));
    // move() places the outer frame of a window, so the margins are part of placed.
    move(placed.topLeft());
}

CHelpWindow* CHelpWindow::showHelp(QWidget* owner, IPrompts& prompts, const QString& page)
{
    const QString path = helpFolder() + page;
    // Tested before the window is touched: a missing page neither creates one nor changes the page
    // of an open one.
    if (helpFolder().isEmpty() || !QFileInfo(path).isFile()) {
        prompts.message(PromptIcon::Warning, PromptButtons::Ok, tr("找不到帮助文件") + path);
        return nullptr;
    }
    if (!s_window) {
        s_window = new CHelpWindow(owner);
        s_window->placeBeside(owner);
    }
    s_window->m_browser->setSource(QUrl::fromLocalFile(path));
    s_window->show();
    s_window->raise();
    s_window->activateWindow();
    return s_window;
}
