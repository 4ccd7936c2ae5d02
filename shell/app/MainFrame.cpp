/*
 * Hosts the document windows in an MDI area and keeps the menus, tool bar, status panes and
 * modeless search dialogs in step with the active one. Files from the open dialog, the recent
 * list, drops and the command line all go through openFile, which also feeds the recent list.
 * Input events, window activation and the end of a run start a zero-delay timer, and its OnIdle
 * pass then refreshes the engine pane and the checked tool bar buttons. While m_bBusy is set,
 * opening by drop or recent list, window switching, external-change checks and closing are
 * refused. Settings come in through applySettings, live in members, and are collected by
 * currentSettings when closeEvent has closed every window.
 */
#include "MainFrame.h"

#include "AddWordFlow.h"
#include "AppSettings.h"
#include "ChildFrame.h"
#include "CodePage.h"
#include "CommandIds.h"
#include "ComparePane.h"
#include "DocTemplate.h"
#include "DocText.h"
#include "ExternalChanges.h"
#include "FindDlg.h"
#include "FramePlacement.h"
#include "IPrompts.h"
#include "MenuLiteral.h"
#include "PaneFont.h"
#include "ParlexDoc.h"
#include "ParlexView.h"
#include "PrintJob.h"
#include "RecentFileMenu.h"
#include "RecoveryKeeper.h"
#include "RememberedFolder.h"
#include "ReplaceDlg.h"
#include "SelEngineDlg.h"
#include "SettingsStore.h"
#include "TranslationMemory.h"
#include "UserDataPaths.h"
#include "UserDictStore.h"
#include "WaitCursor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace {

// Written in decimal, this becomes the object name of the engine label, so the label can be looked
// up by name.
constexpr int kEnginePaneId = 61217;

} // namespace

// The order matters: the template exists before the recovery keeper that listens to it, and the
// tool bar, panes and idle timer exist before the application-wide event filter can ask for an
// idle pass that uses them.
CMainFrame::CMainFrame(IPrompts& prompts, QWidget* parent) : QMainWindow(parent), m_prompts(prompts)
{
    // Registers the tool bar's resource explicitly, which is needed when it is linked in from a
    // static library, where the linker may drop the automatic registration.
    Q_INIT_RESOURCE(toolbar);
    // Before anything is laid out: fonts resolved earlier keep their fallbacks.
    UseInterfaceHanFaces(QApplication::font());
    setWindowTitle(tr("Velmoran全文翻译"));
    setMinimumSize(320, 120);
    m_pMdiArea = new QMdiArea(this);
    m_pMdiArea->setAccessibleName(tr("文档窗口"));
    setCentralWidget(m_pMdiArea);
    m_pTemplate = new CDocTemplate(*this, this);
    m_pRecovery = new CRecoveryKeeper(*m_pTemplate, QString(), this);
    // Connected before the constructor returns, so that the first document the program creates is
    // already announced to the recovery keeper.
    connect(m_pTemplate, &CDocTemplate::documentCreated, m_pRecovery, &CRecoveryKeeper::watch);
    buildMenus();
    buildToolBar();
    buildStatusBar();
    setAcceptDrops(true);
    // Files may have been changed by another program while this one was in the background, so the
    // check is made on return and not on every state change.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (externalChanges().switchedBack(state))
                    CheckExternalChanges();
            });
    // sub is null when no window is active any more. The pane is refreshed then too, but
    // UpdateEnginePane reports the frame's own state in that case, which must not overwrite the
    // state remembered for new windows.
    connect(m_pMdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        updateMenuBar();
        ChildShow show = ChildShow::Maximized;
        UpdateEnginePane(show);
        // A new window opens normal only when the last active one was normal.
        if (sub)
            m_pTemplate->m_nLastChildShowCmd = show;
        requestIdle();
    });
    m_pIdleTimer = new QTimer(this);
    m_pIdleTimer->setSingleShot(true);
    // Zero delay and single shot: several requests made while one event is handled restart the
    // same timer and end in one OnIdle pass, run once control is back in the event loop.
    m_pIdleTimer->setInterval(0);
    connect(m_pIdleTimer, &QTimer::timeout, this, &CMainFrame::OnIdle);
    // Input can change a window's state without a command of the frame (Escape
    // closing the comparison, clicks); the idle pass follows every such event.
    qApp->installEventFilter(this);
    updateMenuBar();
}

// The dialogs hold callbacks that use this frame and its members. They are deleted here, while
// those members still exist, and not left to the base class, which deletes child widgets after the
// members are gone.
CMainFrame::~CMainFrame()
{
    // The windows go first: they still reach the frame while they are destroyed.
    delete m_pMdiArea;
    m_pMdiArea = nullptr;
    delete m_pFindDlg;
    delete m_pReplaceDlg;
}

CChildFrame* CMainFrame::activeChild() const
{
    // The area is null once the destructor has deleted it; callers then get the same answer as
    // with no window open.
    return m_pMdiArea ? m_pTemplate->activeFrame() : nullptr;
}

void CMainFrame::buildStatusBar()
{
    m_pMessage = new QLabel(tr("就绪"), this);
    m_pMessage->setAccessibleName(tr("状态"));
    // Stretch 1 gives the message all the width that the progress bar and the permanent panes
    // leave.
    statusBar()->addWidget(m_pMessage, 1);
    m_pProgress = new QProgressBar(statusBar());
    m_pProgress->setAccessibleName(tr("翻译进度"));
    m_pProgress->setFixedWidth(140);
    m_pProgress->setTextVisible(false);
    statusBar()->addWidget(m_pProgress);
    // Hidden until a translation run borrows it through statusProgress().
    m_pProgress->hide();
    const auto pane = [this](const QString& initial, const QString& name) {
        auto* label = new QLabel(initial, this);
        label->setAccessibleName(name);
        // The initial text sets the pane's least width, with 8 pixels to spare. This is why the
        // blank panes start with a run of spaces and not an empty string: they keep their room
        // before there is anything to show.
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(initial) + 8);
        label->setAlignment(Qt::AlignCenter);
        statusBar()->addPermanentWidget(label);
        return label;
    };
    m_pEnginePane = pane(tr("未翻译"), tr("翻译引擎"));
    m_pSaveKindPane = pane(QStringLiteral("       "), tr("存储内容"));
    m_pEncodingPane = pane(QString(15, QLatin1Char(' ')), tr("存储编码"));
    m_pEnginePane->setObjectName(QString::number(kEnginePaneId));
    statusBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(statusBar(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { showBarsMenu(statusBar()->mapToGlobal(at)); });
}

void CMainFrame::setStatusText(const QString& text)
{
    m_pMessage->setText(text);
}

// Replaces the whole list each time. Deleting an action also takes it out of the menu, and the
// separator is in m_windowList too, so nothing of the former list stays behind. With no windows,
// no separator is added.
void CMainFrame::rebuildWindowList()
{
    qDeleteAll(m_windowList);
    m_windowList.clear();
    const QList<CChildFrame*> frames = m_pTemplate->frames();
    if (frames.isEmpty())
        return;
    m_windowList << m_pWindowMenu->addSeparator();
    CChildFrame* active = activeChild();
    int number = 0;
    for (CChildFrame* frame : frames) {
        ++number;
        // A menu key is a single character, so only the first nine windows get one: the ninth
        // starts with "&9 ", the tenth with "10 ".
        const QString prefix =
            number < 10 ? QStringLiteral("&%1 ").arg(number) : QStringLiteral("%1 ").arg(number);
        QAction* a = m_pWindowMenu->addAction(prefix + MenuLiteral(frame->windowTitle()));
        a->setCheckable(true);
        a->setChecked(frame == active);
        // The action can outlive its window until the next rebuild; the guarded pointer turns null
        // then and the click does nothing.
        QPointer<QMdiSubWindow> sub = frame->subWindow();
        connect(a, &QAction::triggered, this, [this, sub] {
            if (!sub || m_bBusy)
                return;
            // Activating a minimised window would not restore it.
            if (sub->isMinimized())
                sub->showNormal();
            m_pMdiArea->setActiveSubWindow(sub);
        });
        m_windowList << a;
    }
}

void CMainFrame::addRecentMenu(QMenu* fileMenu)
{
    auto* recent = new CRecentFileMenu(fileMenu, m_recent);
    fileMenu->addMenu(recent->submenu());
    // The submenu is rebuilt whenever the File menu is about to open, so it reflects the files
    // added or removed since, and the folder that is current at that moment.
    connect(fileMenu, &QMenu::aboutToShow, recent,
            [recent] { recent->rebuild(QDir::currentPath()); });
    connect(recent, &CRecentFileMenu::openRequested, this, [this](const QString& path) {
        // The busy test comes first: a click during a run neither opens the file nor drops it from
        // the list. Only a real failure to open removes the path.
        if (!m_bBusy && !openFile(path))
            m_recent.remove(path);
    });
    m_recentMenus << recent;
}

// An owner that is null or not a document counts as a failed reload.
bool CMainFrame::reload(QObject* owner, const QString& path)
{
    auto* document = qobject_cast<CParlexDoc*>(owner);
    return document && document->OnOpenDocument(path);
}

// Created at first use. The two callbacks keep the watcher free of document types: one lists the
// stamped files as they are now, the other reloads a file into its owner.
CExternalChanges& CMainFrame::externalChanges()
{
    if (!m_pExternalChanges) {
        m_pExternalChanges = new CExternalChanges(
            m_prompts,
            [this] {
                QList<CExternalChanges::WatchedFile> files;
                for (const QString& path : m_fileStamps.paths()) {
                    const FileStampRegister::Entry* e = m_fileStamps.find(path);
                    const auto* document = qobject_cast<const CParlexDoc*>(e->owner.data());
                    // A stamp whose owner is gone is listed as unmodified.
                    files.append({path, e->stamp.modifiedNs, e->owner,
                                  document && document->originalText()->isModified()});
                }
                return files;
            },
            [this](QObject* owner, const QString& path) { return reload(owner, path); }, this);
    }
    return *m_pExternalChanges;
}

// Skipped during a run, since a reload would replace the text being translated.
int CMainFrame::CheckExternalChanges()
{
    return m_bBusy ? 0 : externalChanges().check();
}

// Two sets of menus share one bar: m_documentMenus shows only while a window exists, m_plainMenus
// only while none does, and menus in neither list always show. m_menuOrder fixes the sequence
// whichever set is shown.
void CMainFrame::updateMenuBar()
{
    const bool withDocument = m_pMdiArea && !m_pMdiArea->subWindowList().isEmpty();
    const QList<QAction*>& hidden = withDocument ? m_plainMenus : m_documentMenus;
    QList<QAction*> shown;
    for (QAction* a : m_menuOrder)
        if (!hidden.contains(a))
            shown << a;
    // The bar keeps the Alt key of a hidden menu, and two menus on one key open in turn, so
    // a menu not shown leaves the bar.
    QMenuBar* bar = menuBar();
    // Same actions in the same order: the bar is left alone, as most activations only move between
    // documents.
    if (bar->actions() == shown)
        return;
    // actions() returns a copy of the list, so removing from the bar does not disturb the loop.
    for (QAction* a : bar->actions())
        bar->removeAction(a);
    bar->addActions(shown);
}

void CMainFrame::applyToolBarText()
{
    m_pToolBar->setToolButtonStyle(m_bToolBarText ? Qt::ToolButtonTextUnderIcon
                                                  : Qt::ToolButtonIconOnly);
    // Labels change only the height here; the width is whatever m_nToolButtonWidth holds.
    // Switching the labels off by the toggle thus gives buttons of 35 by 28, switching them on
    // again 35 by 42.
    const QSize size(m_nToolButtonWidth, m_bToolBarText ? 42 : 28);
    for (QAction* a : m_pToolBar->actions())
        if (QWidget* button = a->isSeparator() ? nullptr : m_pToolBar->widgetForAction(a))
            button->setFixedSize(size);
}

void CMainFrame::toggleToolBarText()
{
    m_bToolBarText = !m_bToolBarText;
    // A toggle sizes the buttons 35 wide, against 30 at creation.
    m_nToolButtonWidth = 35;
    applyToolBarText();
}

void CMainFrame::showBarsMenu(const QPoint& globalPos)
{
    // Brings the menu up to date before it opens.
    refreshMenu(m_pBarsMenu);
    m_pBarsMenu->popup(globalPos);
}

QMenu* CMainFrame::createPopupMenu()
{
    // The bars' own menu; QMainWindow deletes what it gets, so hand it a copy.
    auto* menu = new QMenu(this);
    // The copy shares the actions without owning them, so deleting it leaves m_pBarsMenu intact.
    for (QAction* a : m_pBarsMenu->actions())
        menu->addAction(a);
    refreshMenu(menu);
    return menu;
}

void CMainFrame::setBusy(bool busy)
{
    m_bBusy = busy;
    // A run started by a click ends inside the click's handling, after the idle
    // pass that input asked for has already run.
    if (!busy)
        requestIdle();
}

void CMainFrame::requestIdle()
{
    // Requests can arrive while the constructor is still running, before the timer exists; they
    // are dropped.
    if (m_pIdleTimer)
        m_pIdleTimer->start();
}

// Must stay cheap, as it follows practically every key press and click.
void CMainFrame::OnIdle()
{
    ChildShow show = ChildShow::Maximized;
    UpdateEnginePane(show);
    if (activeChild())
        m_pTemplate->m_nLastChildShowCmd = show;
    for (QAction* a : m_pToolBar->actions()) {
        if (!a->isCheckable())
            continue;
        bool checked = false;
        // Called for the check state only; the command number travels in the action's data.
        isCommandEnabled(a->data().toInt(), &checked);
        a->setChecked(checked);
    }
}

// Sees the events of every object in the application and only takes note of them: the result is
// the base class's, so no input is swallowed here. The timer fires after the event has been
// handled, when the new state can be read.
bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        requestIdle();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Asks for a direction and translates at once. A negative answer leaves the document untouched.
void CMainFrame::TranslateCommandLineFile(CChildFrame* child)
{
    if (!child)
        return;
    CParlexDoc* doc = child->document();
    const int direction = CSelEngineDlg::choose(m_prompts, doc->direction(), nullptr);
    if (direction >= 0) {
        // The new direction has to be in the document before ChangeEngine runs, so the old one is
        // kept to put back when that returns 0.
        const int previous = doc->direction();
        doc->setDirection(direction);
        if (child->ChangeEngine() == 0)
            doc->setDirection(previous);
    }
    requestIdle();
}

// Only the first file is opened with the command-line flag set and offered for translation; with
// three files, the second and third are merely opened. An empty list skips both steps, and the
// result then depends on whether a window is already there.
bool CMainFrame::OpenCommandLineFiles(const QStringList& files)
{
    m_bCmdLineOpen = true;
    CChildFrame* child = files.isEmpty() ? nullptr : openFile(files.first());
    m_bCmdLineOpen = false;
    TranslateCommandLineFile(child);
    for (qsizetype i = 1; i < files.size(); ++i)
        openFile(files[i]);
    // Only with nothing to work on does a file that cannot be opened end the
    // program: a document just recovered would go with it, its recovery file
    // already taken.
    return !m_pTemplate->frames().isEmpty();
}

void CMainFrame::openWithDialog()
{
    FileRequest request;
    request.title = tr("打开");
    request.filter = tr("文本文件 (*.txt);;所有文件 (*)");
    RememberedFolder last(QStringLiteral("OpenFolder"));
    request.folder = last.folder();
    const QString path = m_prompts.openFileName(request);
    if (path.isEmpty())
        return;
    // Remembered before opening, so the next dialog starts in this folder even if the file cannot
    // be opened.
    last.remember(path);
    openFile(path);
}

// Returns null when no window came of it. The recent list takes the path the document itself
// reports, and a document without one is not listed.
CChildFrame* CMainFrame::openFile(const QString& path)
{
    CChildFrame* child = m_pTemplate->openDocument(path);
    if (child && !child->document()->pathName().isEmpty())
        m_recent.add(child->document()->pathName());
    return child;
}

// A dropped file is only read. The source offers a move by default, and a source told that
// its file was moved deletes it, so the drop is always taken as a copy.
bool CMainFrame::takeAsCopy(QDropEvent* event)
{
    // Refuses drags that carry no URLs and sources that do not allow copying.
    if (!event->mimeData()->hasUrls() || !(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    // Not acceptProposedAction(), which would put the source's proposed action back in place of
    // the copy.
    event->accept();
    return true;
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    takeAsCopy(event);
}

// Each move event brings its own proposed action, so the choice made on entering has to be
// repeated.
void CMainFrame::dragMoveEvent(QDragMoveEvent* event)
{
    takeAsCopy(event);
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    if (takeAsCopy(event))
        openDroppedFiles(event->mimeData()->urls());
}

// Does nothing during a run. URLs that are not local files are passed over, and the others open in
// the order given.
void CMainFrame::openDroppedFiles(const QList<QUrl>& urls)
{
    if (m_bBusy)
        return;
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            openFile(url.toLocalFile());
}

// Does two jobs: shows the active document's direction in the pane and reports through showCmd
// whether windows are maximised, taken from the active child or, without one, from the frame. The
// result is always true.
bool CMainFrame::UpdateEnginePane(ChildShow& showCmd)
{
    // Indexed by the document's direction: 0 and 1 are English to simplified and traditional
    // Chinese, 2 and 3 Japanese to the same, 4 and 5 simplified and traditional Chinese to
    // English. A new order of directions must be matched here.
    static const char* const shortNames[] = {QT_TR_NOOP("英译简"), QT_TR_NOOP("英译繁"),
                                             QT_TR_NOOP("日译简"), QT_TR_NOOP("日译繁"),
                                             QT_TR_NOOP("简译英"), QT_TR_NOOP("繁译英")};
    CChildFrame* child = activeChild();
    QString text = tr("未翻译");
    const CParlexDoc* doc = child ? child->document() : nullptr;
    // A direction alone is not enough: an untranslated document shows the "not translated" text
    // even if one is set.
    if (doc && doc->isTranslated() && doc->direction() >= 0 && doc->direction() < 6)
        text = tr(shortNames[doc->direction()]);
    m_pEnginePane->setText(text);
    if (child && child->subWindow())
        showCmd = child->subWindow()->isMaximized() ? ChildShow::Maximized : ChildShow::Normal;
    else
        showCmd = isMaximized() ? ChildShow::Maximized : ChildShow::Normal;
    return true;
}

void CMainFrame::UpdateSaveKindPane()
{
    static const char* const kinds[] = {QT_TR_NOOP("原文"), QT_TR_NOOP("译文"), QT_TR_NOOP("对照")};
    CChildFrame* child = activeChild();
    // 0 is the original, 1 the translation, 2 the comparison. Without a window the kind is -1 and
    // the pane goes back to its blanks.
    const int kind = child ? child->document()->saveKind() : -1;
    m_pSaveKindPane->setText(kind >= 0 && kind <= 2 ? tr(kinds[kind]) : QStringLiteral("       "));
}

void CMainFrame::UpdateEncodingPane()
{
    CChildFrame* child = activeChild();
    if (!child) {
        m_pEncodingPane->setText(QString(15, QLatin1Char(' ')));
        return;
    }
    const int kind = child->document()->saveKind();
    // Each kind of text has its own code page: the two views keep theirs with their content, the
    // comparison's is kept by the document. Any other kind shows as GBK.
    const int codePage = kind == 0   ? child->originalView()->content()->codePage()
                         : kind == 1 ? child->translationView()->content()->codePage()
                         : kind == 2 ? child->document()->compareCodePage()
                                     : CodePage::Gbk;
    m_pEncodingPane->setText(CodePage::encodingName(CodePage::toEncodingIndex(codePage)));
}

void CMainFrame::documentSaved(CParlexDoc* document)
{
    m_recent.add(document->pathName());
    UpdateSaveKindPane();
    UpdateEncodingPane();
}

// The store is loaded anew for each word and dropped afterwards, so the word is added to the
// dictionaries as they are stored now.
void CMainFrame::addUserWord(int direction, const QString& word)
{
    CUserDictStore store;
    store.LoadUserWords();
    runAddWord(store, direction, word, m_prompts, this);
}

// May return null, and callers must then work without a memory.
CTranslationMemory* CMainFrame::translationMemory()
{
    // Opened at the first run; a memory that cannot be opened is not asked again.
    if (!m_bMemoryOpened) {
        // Set before the attempt, so a failure is final for this session and its warning appears
        // once.
        m_bMemoryOpened = true;
        const std::string path = UserData::translationMemory();
        // The folder must exist before the database is opened in it. If there is no path or the
        // folder cannot be made, m_pMemory stays null and the warning below covers that case too.
        if (!path.empty() && UserData::makeFolders(UserData::dataFolder()))
            m_pMemory = std::make_unique<CTranslationMemory>(QFile::decodeName(path.c_str()));
        // Runs then go without it and corrections are not kept: said once, not at every run.
        if (!m_pMemory || !m_pMemory->isOpen())
            m_prompts.warn(tr("无法打开翻译记忆库“%1”。在它修好或移走之前，翻译不查记忆库，"
                              "改过的译文也不会记入。")
                               .arg(QFile::decodeName(path.c_str())));
    }
    return m_pMemory && m_pMemory->isOpen() ? m_pMemory.get() : nullptr;
}

void CMainFrame::documentClosing(CParlexDoc* document)
{
    m_pRecovery->closed(document);
    m_fileStamps.removeOwner(document);
    // Queued, because the closing window may still be in the area now and would be counted as
    // open; the menus are chosen again once this call has returned to the event loop.
    QMetaObject::invokeMethod(this, &CMainFrame::updateMenuBar, Qt::QueuedConnection);
}

// An open comparison takes precedence over the views. Searching only reads, so it is a valid
// target here, while replaceTarget() refuses it.
QPlainTextEdit* CMainFrame::findTarget() const
{
    CChildFrame* child = activeChild();
    if (!child)
        return nullptr;
    if (child->comparePane())
        return child->comparePane();
    return child->activeView();
}

// Null unless the active view has text that may be edited, with no comparison open.
CParlexView* CMainFrame::replaceTarget() const
{
    CChildFrame* child = activeChild();
    if (!child || child->comparePane())
        return nullptr;
    CParlexView* view = child->activeView();
    return view->hasText() && !view->isReadOnly() ? view : nullptr;
}

CReplaceDlg* CMainFrame::replaceDialog() const
{
    return m_pReplaceDlg;
}

bool CMainFrame::ShowReplaceDialog()
{
    CParlexView* view = replaceTarget();
    if (!view)
        return false;
    if (!m_pReplaceDlg) {
        m_pReplaceDlg = new CReplaceDlg(
            m_strFind, m_nFindFlags, [this] { return replaceTarget(); }, this);
        // Closing destroys the dialog, so the next call builds a new one, which starts from the
        // remembered text and options.
        m_pReplaceDlg->setAttribute(Qt::WA_DeleteOnClose);
        // Text and options are shared with the find dialog and FindNext(), so a search begun in
        // one continues in the others.
        connect(m_pReplaceDlg, &CReplaceDlg::searched, this,
                [this](const QString& text, int flags) {
                    m_strFind = text;
                    m_nFindFlags = flags;
                });
    }
    // Done on every call, also for a dialog already open, so that the proposal fits the present
    // view.
    m_pReplaceDlg->propose(CReplaceDlg::proposal(*view, m_strFind));
    m_pReplaceDlg->show();
    m_pReplaceDlg->raise();
    m_pReplaceDlg->activateWindow();
    return true;
}

// Unlike the replace dialog, it opens even with no document, since the target is looked up only
// when a search starts.
bool CMainFrame::ShowFindDialog()
{
    if (!m_pFindDlg) {
        m_pFindDlg = new CFindDlg(
            m_strFind, m_nFindFlags, m_prompts, [this] { return findTarget(); }, this);
        m_pFindDlg->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_pFindDlg, &CFindDlg::searched, this, [this](const QString& text, int flags) {
            m_strFind = text;
            m_nFindFlags = flags;
        });
    }
    m_pFindDlg->show();
    m_pFindDlg->raise();
    m_pFindDlg->activateWindow();
    return true;
}

// Repeats the last search without needing the dialog. False before any text has been searched for,
// or with no window to search.
bool CMainFrame::FindNext()
{
    QPlainTextEdit* target = findTarget();
    if (!target || m_strFind.isEmpty())
        return false;
    return CFindDlg::Search(*target, m_strFind, m_nFindFlags, m_prompts);
}

void CMainFrame::setTextSize(int index)
{
    if (index < 0 || index >= TextSize::kCount || index == m_display.fontSize)
        return;
    // Stored first: ApplyTextSize() passes no size to the windows.
    m_display.fontSize = index;
    ApplyTextSize();
}

// Only the bits are passed on, not the colours, so m_display must already hold the new values. A
// mask of 5, bits 0 and 2, stands for the two backgrounds of original and translation.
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

// Takes over the values and arranges the frame itself; windows already open are not told of new
// colours or sizes. isNormal is not acted on here.
void CMainFrame::applySettings(const AppSettings& s)
{
    m_bPromptSelCode = s.promptSelCode;
    m_nDefCode = s.defCode;
    m_bJoinWrappedLines = s.joinWrappedLines;
    m_bMemoryLookup = s.memoryLookup;
    m_display = s.display();
    m_bShowToolBar = s.showToolBar;
    m_bShowStatusBar = s.showStatusBar;
    m_bToolBarText = s.toolBarText;
    m_pToolBar->setVisible(m_bShowToolBar);
    statusBar()->setVisible(m_bShowStatusBar);
    applyToolBarText();
    // An invalid rectangle means none was stored, and the frame keeps its own geometry.
    if (s.normalRect.isValid()) {
        // The screen is the one holding the rectangle's centre. If that screen has since been
        // unplugged, say a centre at x = 3000 with only a 1920-wide screen left at the origin, the
        // primary screen's free area is used to place the window.
        const QScreen* screen = QGuiApplication::screenAt(s.normalRect.center());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        setGeometry(screen ? keptOnScreen(s.normalRect, screen->availableGeometry())
                           : s.normalRect);
    }
}

AppSettings CMainFrame::currentSettings() const
{
    AppSettings s;
    s.promptSelCode = m_bPromptSelCode;
    s.defCode = m_nDefCode;
    s.joinWrappedLines = m_bJoinWrappedLines;
    s.memoryLookup = m_bMemoryLookup;
    s.display() = m_display;
    s.showToolBar = m_bShowToolBar;
    s.showStatusBar = m_bShowStatusBar;
    s.toolBarText = m_bToolBarText;
    // A minimised frame counts as not normal, just like a maximised one.
    s.isNormal = !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized));
    // For a maximised frame this is the rectangle it would be restored to, not the one it fills
    // now.
    s.normalRect = normalGeometry().isValid() ? normalGeometry() : geometry();
    return s;
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_bBusy) {
        event->ignore();
        return;
    }
    // Lets documents see, through isClosingAll(), that the whole program is closing; it is cleared
    // on both ways out of the loop.
    m_bClosingAll = true;
    // Each pass closes whichever window is active then. A refusal stops the program from closing,
    // but windows closed before it stay closed.
    while (CChildFrame* child = activeChild()) {
        QMdiSubWindow* sub = child->subWindow();
        if (!sub->close()) {
            m_bClosingAll = false;
            event->ignore();
            return;
        }
        // A window deleted on close has already left the area; any other is taken out now.
        if (m_pMdiArea->subWindowList().contains(sub)) {
            // Left in the area, the window could be returned by activeChild() again and the loop
            // would not end. Removal also ends the area's ownership, hence the explicit deletion.
            m_pMdiArea->removeSubWindow(sub);
            sub->deleteLater();
        }
    }
    m_bClosingAll = false;
    // Settings reach the store only here, in one pass, after every window agreed to close.
    if (m_pStore) {
        // The result is kept so that the recent files are written even when the settings fail.
        // Either failure gives one warning and the program still closes.
        const bool written = m_pStore->write(currentSettings());
        if (!m_pStore->writeRecentFiles(m_recent.paths()) || !written)
            m_prompts.warn(tr("无法把设置写入 %1，这次对设置和最近打开的文件列表的改动没有保存。")
                               .arg(m_pStore->fileName()));
    }
    // Closed only now, so the search dialogs stay open when a document window refuses to close.
    if (m_pFindDlg)
        m_pFindDlg->close();
    if (m_pReplaceDlg)
        m_pReplaceDlg->close();
    event->accept();
}
