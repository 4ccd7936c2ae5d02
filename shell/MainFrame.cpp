/*
 * Builds the top-level window and routes commands to the document windows. buildMenus makes one
 * QAction per command id; a triggered action enters onCommand, which handles the frame's commands
 * itself and hands the rest to the active child. Enabled and checked states are worked out by
 * refreshMenu as a menu opens, through isCommandEnabled. m_bBusy makes onCommand and closeEvent
 * refuse, and m_display holds the settings that are pushed to the open windows.
 */
#include "MainFrame.h"

#include "ChildFrame.h"
#include "CommandIds.h"
#include "DocTemplate.h"
#include "IPrompts.h"
#include "ParlexDoc.h"
#include "ParlexView.h"
#include "WaitCursor.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>

CMainFrame::CMainFrame(IPrompts& prompts, QWidget* parent) : QMainWindow(parent), m_prompts(prompts)
{
    setWindowTitle(tr("Velmoran全文翻译"));
    setMinimumSize(320, 120);
    m_pMdiArea = new QMdiArea(this);
    m_pMdiArea->setAccessibleName(tr("文档窗口"));
    setCentralWidget(m_pMdiArea);
    m_pTemplate = new CDocTemplate(*this, this);
    buildMenus();
    buildStatusBar();
    setAcceptDrops(true);
}

CMainFrame::~CMainFrame()
{
    // The windows go first: they still reach the frame while they are destroyed.
    delete m_pMdiArea;
    // activeChild() tests this pointer, so later calls get null instead of asking the template.
    m_pMdiArea = nullptr;
}

CChildFrame* CMainFrame::activeChild() const
{
    return m_pMdiArea ? m_pTemplate->activeFrame() : nullptr;
}

void CMainFrame::buildStatusBar()
{
    m_pMessage = new QLabel(tr("就绪"), this);
    m_pMessage->setAccessibleName(tr("状态"));
    statusBar()->addWidget(m_pMessage, 1);
    m_pProgress = new QProgressBar(statusBar());
    m_pProgress->setAccessibleName(tr("翻译进度"));
    m_pProgress->setFixedWidth(140);
    m_pProgress->setTextVisible(false);
    statusBar()->addWidget(m_pProgress);
    m_pProgress->hide();
}

void CMainFrame::setStatusText(const QString& text)
{
    m_pMessage->setText(text);
}

// Looks the id up first, so a second call with the same id puts the existing action into another
// menu and ignores the new text and keys. A null menu makes a command that is reachable by its
// keys alone.
QAction* CMainFrame::addCommand(QMenu* menu, int command, const QString& text,
                                const QList<QKeySequence>& keys)
{
    QAction* a = m_actions.value(command);
    if (!a) {
        a = new QAction(text, this);
        a->setData(command);
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, [this, command] { onCommand(command); });
        // A shortcut works only for an action that belongs to a widget, so the frame holds the
        // action even when no menu does.
        addAction(a);
        m_actions.insert(command, a);
    }
    if (menu)
        menu->addAction(a);
    return a;
}

// Text after a tab in a label is merely shown in the shortcut column; the keys that act are those
// passed to addCommand.
void CMainFrame::buildMenus()
{
    QMenu* file = menuBar()->addMenu(tr("文件(&F)"));
    addCommand(file, Cmd::FileNew, tr("新建(&N)"), {QKeySequence(Qt::CTRL | Qt::Key_N)});
    addCommand(file, Cmd::FileClose, tr("关闭(&C)"));
    addCommand(file, Cmd::FileSave, tr("保存(&S)"), {QKeySequence(Qt::CTRL | Qt::Key_S)});
    addCommand(file, Cmd::FileSaveAs, tr("另存为(&A)..."));
    file->addSeparator();
    addCommand(file, Cmd::AppExit, tr("退出(&X)"));

    QMenu* edit = menuBar()->addMenu(tr("编辑(&E)"));
    // The panes handle their own edit keys; the menu shows them.
    addCommand(edit, Cmd::EditUndo, tr("撤消(&U)\tCtrl+Z"));
    edit->addSeparator();
    addCommand(edit, Cmd::EditCut, tr("剪切(&T)\tCtrl+X"));
    addCommand(edit, Cmd::EditCopy, tr("复制(&C)\tCtrl+C"));
    addCommand(edit, Cmd::EditPaste, tr("粘贴(&P)\tCtrl+V"));
    addCommand(edit, Cmd::EditSelectAll, tr("全选(&L)\tCtrl+A"));

    QMenu* view = menuBar()->addMenu(tr("查看(&V)"));
    QMenu* modes = view->addMenu(tr("切换视图(&W)\tF5"));
    // Triggering a checkable action flips its mark by itself; refreshMenu puts the true state back
    // when the menu next opens.
    addCommand(modes, Cmd::ReadOriginal, tr("阅读原文(&O)"))->setCheckable(true);
    addCommand(modes, Cmd::ReadTranslation, tr("阅读译文(&T)"))->setCheckable(true);
    addCommand(modes, Cmd::ReadInStep, tr("原译同步(&S)"))->setCheckable(true);
    modes->addSeparator();
    addCommand(modes, Cmd::CompareReading, tr("对照阅读(&R)\tF6"), {QKeySequence(Qt::Key_F6)})
        ->setCheckable(true);
    addCommand(nullptr, Cmd::SwitchText, tr("切换视图"), {QKeySequence(Qt::Key_F5)});
    addCommand(view, Cmd::NextPane, tr("焦点切换(&N)\tF7"), {QKeySequence(Qt::Key_F7)});
    addCommand(nullptr, Cmd::PrevPane, tr("上一窗格"), {QKeySequence(Qt::SHIFT | Qt::Key_F6)});
    view->addSeparator();
    QMenu* sizes = view->addMenu(tr("文字大小(&X)"));
    static const char* const sizeTexts[] = {QT_TR_NOOP("最大(&G)"), QT_TR_NOOP("较大(&L)"),
                                            QT_TR_NOOP("中(&M)"), QT_TR_NOOP("较小(&S)"),
                                            QT_TR_NOOP("最小(&A)")};
    auto* sizeGroup = new QActionGroup(this);
    // Ids run in step with the size index: i = 2 gives TextSizeFirst + 2 and the third label.
    // sizeTexts needs a label for each index below kCount.
    for (int i = 0; i < TextSize::kCount; ++i) {
        QAction* a = addCommand(sizes, Cmd::TextSizeFirst + i, tr(sizeTexts[i]));
        a->setCheckable(true);
        sizeGroup->addAction(a);
    }

    QMenu* translate = menuBar()->addMenu(tr("翻译(&T)"));
    addCommand(translate, Cmd::EnToHans, tr("英文->简体中文(&E)\tF10"),
               {QKeySequence(Qt::Key_F10)});
    addCommand(translate, Cmd::JaToHans, tr("日文->简体中文(&J)\tF11"),
               {QKeySequence(Qt::Key_F11)});
    addCommand(translate, Cmd::HansToEn, tr("简体中文->英文(&H)\tF12"),
               {QKeySequence(Qt::Key_F12)});
    QMenu* other = translate->addMenu(tr("其他翻译引擎"));
    addCommand(other, Cmd::EnToHant, tr("英文->繁体中文(&E)"));
    addCommand(other, Cmd::JaToHant, tr("日文->繁体中文(&J)"));
    addCommand(other, Cmd::HantToEn, tr("繁体中文->英文(&H)"));
    translate->addSeparator();
    addCommand(translate, Cmd::TranslateCurrent, tr("翻译当前句子(&P)\tF9"),
               {QKeySequence(Qt::Key_F9)});

    // Runs last because findChildren sees just the menus that exist by now, submenus included.
    for (QMenu* menu : findChildren<QMenu*>()) {
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { refreshMenu(menu); });
        // Shortcuts stay live between menus; a command checks its state when it runs.
        connect(menu, &QMenu::aboutToHide, this, [menu] {
            // A disabled action ignores its shortcut: without this, a Save greyed while no
            // document was open would leave Ctrl+S dead after one was created.
            for (QAction* a : menu->actions())
                if (!a->menu())
                    a->setEnabled(true);
        });
    }
}

void CMainFrame::refreshMenu(QMenu* menu)
{
    for (QAction* a : menu->actions()) {
        // A submenu's own entry carries no command id; its items are refreshed when it opens
        // itself.
        if (a->isSeparator() || a->menu())
            continue;
        bool checked = false;
        a->setEnabled(isCommandEnabled(a->data().toInt(), &checked));
        if (a->isCheckable())
            a->setChecked(checked);
    }
}

bool CMainFrame::isCommandEnabled(int command, bool* checked) const
{
    // Cleared first so that each return path leaves a defined value; null means the caller does
    // not want the mark.
    if (checked)
        *checked = false;
    if (command >= Cmd::TextSizeFirst && command <= Cmd::TextSizeLast) {
        // With fontSize 2, command TextSizeFirst + 2 is checked and its neighbours are not.
        if (checked)
            *checked = command - Cmd::TextSizeFirst == m_display.fontSize;
        return true;
    }
    switch (command) {
    case Cmd::FileNew:
    case Cmd::AppExit:
        return true;
    case Cmd::FileClose:
    case Cmd::FileSave:
    case Cmd::FileSaveAs:
    case Cmd::NextPane:
    case Cmd::PrevPane:
        return activeChild() != nullptr;
    default:
        break;
    }
    CChildFrame* child = activeChild();
    return child && child->isCommandEnabled(command, checked);
}

void CMainFrame::onCommand(int command)
{
    // Shortcuts stay enabled during a run, so the command has to be dropped here.
    if (m_bBusy)
        return;
    if (command >= Cmd::TextSizeFirst && command <= Cmd::TextSizeLast) {
        setTextSize(command - Cmd::TextSizeFirst);
        return;
    }
    CChildFrame* child = activeChild();
    switch (command) {
    case Cmd::FileNew:
        m_pTemplate->newDocument();
        return;
    case Cmd::AppExit:
        close();
        return;
    case Cmd::FileClose:
        if (child)
            child->requestClose();
        return;
    case Cmd::FileSave:
        if (child)
            child->document()->OnFileSave();
        return;
    case Cmd::FileSaveAs:
        if (child)
            child->document()->OnFileSaveAs();
        return;
    case Cmd::NextPane:
    case Cmd::PrevPane:
        // Next and previous share one step, since the active view has a single partner; nothing
        // happens while a compare pane exists.
        if (child && !child->comparePane())
            child->partnerOf(child->activeView())->setFocus();
        return;
    default:
        break;
    }
    if (child)
        child->runCommand(command);
}

void CMainFrame::setTextSize(int index)
{
    if (index < 0 || index >= TextSize::kCount || index == m_display.fontSize)
        return;
    m_display.fontSize = index;
    ApplyTextSize();
}

// The mask is handed on unchanged: 5 has bits 0 and 2 set, so the original and the translation
// background are applied.
void CMainFrame::ApplyColours(int mask)
{
    const QList<CChildFrame*> frames = m_pTemplate->frames();
    if (mask == 0 || frames.isEmpty())
        return;
    CWaitCursor wait;
    for (CChildFrame* frame : frames)
        frame->applyDisplay(mask);
}

void CMainFrame::ApplyTextSize()
{
    const QList<CChildFrame*> frames = m_pTemplate->frames();
    if (frames.isEmpty())
        return;
    CWaitCursor wait;
    for (CChildFrame* frame : frames)
        frame->applyTextSize();
}

void CMainFrame::documentSaved(CParlexDoc*) {}

// Removes the register's entries owned by this document, so that none refers to it after it is
// gone.
void CMainFrame::documentClosing(CParlexDoc* document)
{
    m_fileStamps.removeOwner(document);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_bBusy) {
        event->ignore();
        return;
    }
    // isClosingAll() reports this while the windows are asked to close, so both ways out of the
    // loop must clear it.
    m_bClosingAll = true;
    // A pass has to take the closed window out of the area, or activeChild() could return it again
    // and the loop would not end.
    while (CChildFrame* child = activeChild()) {
        QMdiSubWindow* sub = child->subWindow();
        // One refusal stops the whole exit; windows closed before it stay closed.
        if (!sub->close()) {
            m_bClosingAll = false;
            event->ignore();
            return;
        }
        // A closed window is deleted later; take it out of the area now.
        m_pMdiArea->removeSubWindow(sub);
        // removeSubWindow leaves the window without a parent, so it has to be deleted here.
        sub->deleteLater();
    }
    m_bClosingAll = false;
    event->accept();
}
