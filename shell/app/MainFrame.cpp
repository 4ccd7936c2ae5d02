#include "MainFrame.h"

#include "AboutDlg.h"
#include "AppSettings.h"
#include "ChildFrame.h"
#include "CodePage.h"
#include "CommandIds.h"
#include "ComparePane.h"
#include "ConfigModule.h"
#include "DocTemplate.h"
#include "ExternalChanges.h"
#include "FindDlg.h"
#include "HelpWindow.h"
#include "IPrompts.h"
#include "PSBatchTrans.h"
#include "ParlexDoc.h"
#include "ParlexView.h"
#include "PreferenceSheet.h"
#include "PrintJob.h"
#include "RecentFileMenu.h"
#include "RememberedFolder.h"
#include "ReplaceDlg.h"
#include "SelEngineDlg.h"
#include "SettingsStore.h"
#include "UserDictDlg.h"
#include "WaitCursor.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <algorithm>

namespace {

struct ToolButton
{
    int command;
    const char* label;
    const char* tip;
    const char* image;
};

// The main toolbar; 0 is a separator.
constexpr ToolButton kToolButtons[] = {
    {Cmd::FileNew, QT_TRANSLATE_NOOP("CMainFrame", "新建"),
     QT_TRANSLATE_NOOP("CMainFrame", "建立新文档"), "new"},
    {Cmd::FileOpen, QT_TRANSLATE_NOOP("CMainFrame", "打开"),
     QT_TRANSLATE_NOOP("CMainFrame", "打开现有文档"), "open"},
    {0, nullptr, nullptr, nullptr},
    {Cmd::FileSave, QT_TRANSLATE_NOOP("CMainFrame", "保存"),
     QT_TRANSLATE_NOOP("CMainFrame", "保存活动文档"), "save"},
    {0, nullptr, nullptr, nullptr},
    {Cmd::EditCut, QT_TRANSLATE_NOOP("CMainFrame", "剪切"),
     QT_TRANSLATE_NOOP("CMainFrame", "剪切被选对象，并将其置于剪贴板上"), "cut"},
    {Cmd::EditCopy, QT_TRANSLATE_NOOP("CMainFrame", "复制"),
     QT_TRANSLATE_NOOP("CMainFrame", "复制被选对象，并将其置于剪贴板上"), "copy"},
    {Cmd::EditPaste, QT_TRANSLATE_NOOP("CMainFrame", "粘贴"),
     QT_TRANSLATE_NOOP("CMainFrame", "插入剪贴板内容"), "paste"},
    {0, nullptr, nullptr, nullptr},
    {Cmd::FilePrint, QT_TRANSLATE_NOOP("CMainFrame", "打印"),
     QT_TRANSLATE_NOOP("CMainFrame", "打印活动文档"), "print"},
    {0, nullptr, nullptr, nullptr},
    {Cmd::TranslationOptions, QT_TRANSLATE_NOOP("CMainFrame", "设置"),
     QT_TRANSLATE_NOOP("CMainFrame", "设置翻译选项"), "options"},
    {Cmd::UserDictionary, QT_TRANSLATE_NOOP("CMainFrame", "字典"),
     QT_TRANSLATE_NOOP("CMainFrame", "编辑用户词典"), "dictionary"},
    {Cmd::BatchTranslation, QT_TRANSLATE_NOOP("CMainFrame", "批译"),
     QT_TRANSLATE_NOOP("CMainFrame", "批量翻译文件"), "batch"},
    {0, nullptr, nullptr, nullptr},
    {Cmd::CompareReading, QT_TRANSLATE_NOOP("CMainFrame", "对照"),
     QT_TRANSLATE_NOOP("CMainFrame", "对照阅读 (F6)"), "compare"},
};

constexpr int kEnginePaneId = 61217;

} // namespace

CMainFrame::CMainFrame(IPrompts& prompts, QWidget* parent) : QMainWindow(parent), m_prompts(prompts)
{
    Q_INIT_RESOURCE(toolbar);
    setWindowTitle(tr("Velmoran全文翻译"));
    setMinimumSize(320, 120);
    m_pMdiArea = new QMdiArea(this);
    m_pMdiArea->setAccessibleName(tr("文档窗口"));
    setCentralWidget(m_pMdiArea);
    m_pTemplate = new CDocTemplate(*this, this);
    buildMenus();
    buildToolBar();
    buildStatusBar();
    setAcceptDrops(true);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    CheckExternalChanges();
            });
    connect(m_pMdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        updateMenuBar();
        int show = 3;
        UpdateEnginePane(show);
        // A new window opens normal only when the last active one was normal.
        if (sub)
            m_pTemplate->m_nLastChildShowCmd = show;
        requestIdle();
    });
    m_pIdleTimer = new QTimer(this);
    m_pIdleTimer->setSingleShot(true);
    m_pIdleTimer->setInterval(0);
    connect(m_pIdleTimer, &QTimer::timeout, this, &CMainFrame::OnIdle);
    // Input can change a window's state without a command of the frame (Escape
    // closing the comparison, clicks); the idle pass follows every such event.
    qApp->installEventFilter(this);
    updateMenuBar();
}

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
    const auto pane = [this](const QString& initial, const QString& name) {
        auto* label = new QLabel(initial, this);
        label->setAccessibleName(name);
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
        addAction(a);
        m_actions.insert(command, a);
    }
    if (menu)
        menu->addAction(a);
    return a;
}

void CMainFrame::buildMenus()
{
    // Without a document window.
    QMenu* plainFile = menuBar()->addMenu(tr("文件(&F)"));
    addCommand(plainFile, Cmd::FileNew, tr("新建(&N)\tCtrl+N"),
               {QKeySequence(Qt::CTRL | Qt::Key_N)});
    addCommand(plainFile, Cmd::FileOpen, tr("打开(&O)...\tCtrl+O"),
               {QKeySequence(Qt::CTRL | Qt::Key_O)});
    addCommand(plainFile, Cmd::FilePrintSetup, tr("打印设置(&R)..."));
    plainFile->addSeparator();
    addRecentMenu(plainFile, nullptr);
    plainFile->addSeparator();
    addCommand(plainFile, Cmd::AppExit, tr("退出(&X)"));
    m_plainMenus << plainFile->menuAction();

    QMenu* file = menuBar()->addMenu(tr("文件(&F)"));
    addCommand(file, Cmd::FileNew, QString());
    addCommand(file, Cmd::FileOpen, QString());
    addCommand(file, Cmd::FileClose, tr("关闭(&C)"));
    addCommand(file, Cmd::FileSave, tr("保存(&S)\tCtrl+S"), {QKeySequence(Qt::CTRL | Qt::Key_S)});
    addCommand(file, Cmd::FileSaveAs, tr("另存为(&A)..."));
    file->addSeparator();
    addCommand(file, Cmd::FilePrint, tr("打印(&P)...\tCtrl+P"),
               {QKeySequence(Qt::CTRL | Qt::Key_P)});
    addCommand(file, Cmd::FilePrintPreview, tr("打印预览(&V)"));
    addCommand(file, Cmd::FilePrintSetup, QString());
    file->addSeparator();
    addRecentMenu(file, nullptr);
    file->addSeparator();
    addCommand(file, Cmd::AppExit, QString());
    m_documentMenus << file->menuAction();

    QMenu* edit = menuBar()->addMenu(tr("编辑(&E)"));
    // The panes handle their own edit keys; the menu shows them.
    addCommand(edit, Cmd::EditUndo, tr("撤消(&U)\tCtrl+Z"));
    edit->addSeparator();
    addCommand(edit, Cmd::EditCut, tr("剪切(&T)\tCtrl+X"));
    addCommand(edit, Cmd::EditCopy, tr("复制(&C)\tCtrl+C"));
    addCommand(edit, Cmd::EditPaste, tr("粘贴(&P)\tCtrl+V"));
    addCommand(edit, Cmd::EditSelectAll, tr("全选(&L)\tCtrl+A"));
    edit->addSeparator();
    addCommand(edit, Cmd::EditFind, tr("查找(&F)...\tCtrl+F"),
               {QKeySequence(Qt::CTRL | Qt::Key_F)});
    addCommand(edit, Cmd::EditRepeat, tr("查找下一个(&I)\tF3"), {QKeySequence(Qt::Key_F3)});
    addCommand(edit, Cmd::EditReplace, tr("替换(&E)\tCtrl+H"),
               {QKeySequence(Qt::CTRL | Qt::Key_H)});
    // No pane holds an object, so the properties key has nothing to act on;
    // it is still taken here so that it never reaches the text as a line break.
    addCommand(nullptr, Cmd::ObjectProperties, tr("属性"),
               {QKeySequence(Qt::ALT | Qt::Key_Return), QKeySequence(Qt::ALT | Qt::Key_Enter)});
    m_documentMenus << edit->menuAction();

    const auto barItems = [this](QMenu* menu) {
        addCommand(menu, Cmd::ViewToolbar, tr("工具栏(&T)"))->setCheckable(true);
        addCommand(menu, Cmd::ViewStatusBar, tr("状态栏(&S)"))->setCheckable(true);
        menu->addSeparator();
        addCommand(menu, Cmd::ToolbarLabels, tr("主工具栏文字标签(&B)"))->setCheckable(true);
    };
    static const char* const sizeTexts[] = {QT_TR_NOOP("最大(&G)"), QT_TR_NOOP("较大(&L)"),
                                            QT_TR_NOOP("中(&M)"), QT_TR_NOOP("较小(&S)"),
                                            QT_TR_NOOP("最小(&A)")};
    auto* sizeGroup = new QActionGroup(this);
    const auto sizeItems = [&](QMenu* menu) {
        QMenu* sizes = menu->addMenu(tr("文字大小(&X)"));
        for (int i = 0; i < TextSize::kCount; ++i) {
            QAction* a = addCommand(sizes, Cmd::TextSizeFirst + i, tr(sizeTexts[i]));
            a->setCheckable(true);
            sizeGroup->addAction(a);
        }
        addCommand(menu, Cmd::Options, tr("设置选项(&O)"));
    };

    QMenu* plainView = menuBar()->addMenu(tr("查看(&V)"));
    barItems(plainView);
    plainView->addSeparator();
    sizeItems(plainView);
    m_plainMenus << plainView->menuAction();

    QMenu* view = menuBar()->addMenu(tr("查看(&V)"));
    barItems(view);
    view->addSeparator();
    QMenu* modes = view->addMenu(tr("切换视图(&W)\tF5"));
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
    sizeItems(view);
    m_documentMenus << view->menuAction();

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
    translate->addSeparator();
    addCommand(translate, Cmd::TranslationOptions, tr("翻译设置(&O)..."));
    addCommand(translate, Cmd::UserDictionary, tr("用户词典(&U)..."));
    addCommand(translate, Cmd::BatchTranslation, tr("批量翻译(&B)..."));
    m_documentMenus << translate->menuAction();

    QMenu* window = menuBar()->addMenu(tr("窗口(&W)"));
    m_pWindowMenu = window;
    addCommand(window, Cmd::WindowNew, tr("新建窗口(&N)"));
    addCommand(window, Cmd::WindowCascade, tr("层叠(&C)"));
    addCommand(window, Cmd::WindowTile, tr("平铺(&T)"));
    addCommand(window, Cmd::WindowArrange, tr("排列图标(&A)"));
    m_documentMenus << window->menuAction();

    QMenu* help = menuBar()->addMenu(tr("帮助(&H)"));
    addCommand(help, Cmd::HelpTopics, tr("帮助主题(&H)"));
    addCommand(help, Cmd::AppAbout, tr("关于(&A)..."));

    m_pBarsMenu = new QMenu(this);
    barItems(m_pBarsMenu);

    for (QMenu* menu : findChildren<QMenu*>()) {
        // The recent-file submenus keep the state their list gives their entries.
        if (std::any_of(m_recentMenus.cbegin(), m_recentMenus.cend(),
                        [menu](const RecentFileMenu* r) { return r->submenu() == menu; }))
            continue;
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { refreshMenu(menu); });
        // Shortcuts stay live between menus; a command checks its state when it runs.
        connect(menu, &QMenu::aboutToHide, this, [menu] {
            for (QAction* a : menu->actions())
                if (!a->menu())
                    a->setEnabled(true);
        });
    }
    connect(m_pWindowMenu, &QMenu::aboutToShow, this, &CMainFrame::rebuildWindowList);
}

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
        const QString prefix =
            number < 10 ? QStringLiteral("&%1 ").arg(number) : QStringLiteral("%1 ").arg(number);
        QAction* a = m_pWindowMenu->addAction(prefix + frame->document()->title());
        a->setCheckable(true);
        a->setChecked(frame == active);
        QPointer<QMdiSubWindow> sub = frame->subWindow();
        connect(a, &QAction::triggered, this, [this, sub] {
            if (!sub || m_bBusy)
                return;
            if (sub->isMinimized())
                sub->showNormal();
            m_pMdiArea->setActiveSubWindow(sub);
        });
        m_windowList << a;
    }
}

void CMainFrame::addRecentMenu(QMenu* fileMenu, QAction*)
{
    auto* recent = new RecentFileMenu(fileMenu, m_recent);
    fileMenu->addMenu(recent->submenu());
    connect(fileMenu, &QMenu::aboutToShow, recent,
            [recent] { recent->rebuild(QDir::currentPath()); });
    connect(recent, &RecentFileMenu::openRequested, this, [this](const QString& path) {
        if (!m_bBusy && !openFile(path))
            m_recent.remove(path);
    });
    m_recentMenus << recent;
}

bool CMainFrame::reload(QObject* owner, const QString& path)
{
    auto* document = qobject_cast<CParlexDoc*>(owner);
    return document && document->OnOpenDocument(path);
}

int CMainFrame::CheckExternalChanges()
{
    if (m_bBusy)
        return 0;
    if (!m_pExternalChanges) {
        m_pExternalChanges = new ExternalChanges(
            m_prompts,
            [this] {
                QList<ExternalChanges::WatchedFile> files;
                for (const QString& path : m_fileStamps.paths()) {
                    const FileStampRegister::Entry* e = m_fileStamps.find(path);
                    files.append({path, e->stamp.modifiedNs, e->owner});
                }
                return files;
            },
            [this](QObject* owner, const QString& path) { return reload(owner, path); }, this);
    }
    return m_pExternalChanges->check();
}

void CMainFrame::updateMenuBar()
{
    const bool withDocument = m_pMdiArea && !m_pMdiArea->subWindowList().isEmpty();
    for (QAction* a : m_documentMenus)
        a->setVisible(withDocument);
    for (QAction* a : m_plainMenus)
        a->setVisible(!withDocument);
}

void CMainFrame::buildToolBar()
{
    m_pToolBar = addToolBar(tr("工具栏"));
    m_pToolBar->setObjectName(QStringLiteral("MainToolBar"));
    m_pToolBar->setAccessibleName(tr("工具栏"));
    m_pToolBar->setIconSize(QSize(30, 20));
    for (const ToolButton& b : kToolButtons) {
        if (b.command == 0) {
            m_pToolBar->addSeparator();
            continue;
        }
        QAction* a = m_actions.value(b.command);
        a->setIcon(QIcon(QStringLiteral(":/toolbar/%1.png").arg(QLatin1String(b.image))));
        a->setIconText(tr(b.label));
        a->setToolTip(tr(b.tip));
        m_pToolBar->addAction(a);
        m_pToolBar->widgetForAction(a)->setAccessibleName(tr(b.label));
    }
    applyToolBarText();
}

void CMainFrame::applyToolBarText()
{
    m_pToolBar->setToolButtonStyle(m_bToolBarText ? Qt::ToolButtonTextUnderIcon
                                                  : Qt::ToolButtonIconOnly);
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
    refreshMenu(m_pBarsMenu);
    m_pBarsMenu->popup(globalPos);
}

QMenu* CMainFrame::createPopupMenu()
{
    // The bars' own menu; QMainWindow deletes what it gets, so hand it a copy.
    auto* menu = new QMenu(this);
    for (QAction* a : m_pBarsMenu->actions())
        menu->addAction(a);
    refreshMenu(menu);
    return menu;
}

void CMainFrame::refreshMenu(QMenu* menu)
{
    for (QAction* a : menu->actions()) {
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
    if (checked)
        *checked = false;
    if (command >= Cmd::TextSizeFirst && command <= Cmd::TextSizeLast) {
        if (checked)
            *checked = command - Cmd::TextSizeFirst == m_display.fontSize;
        return true;
    }
    switch (command) {
    case Cmd::FileNew:
    case Cmd::FileOpen:
    case Cmd::AppExit:
    case Cmd::AppAbout:
    case Cmd::HelpTopics:
    case Cmd::Options:
    case Cmd::TranslationOptions:
    case Cmd::UserDictionary:
    case Cmd::BatchTranslation:
        return true;
    case Cmd::ViewToolbar:
        if (checked)
            *checked = m_pToolBar->isVisible();
        return true;
    case Cmd::ViewStatusBar:
        if (checked)
            *checked = statusBar()->isVisible();
        return true;
    case Cmd::ToolbarLabels:
        if (checked)
            *checked = m_bToolBarText;
        return true;
    case Cmd::FileClose:
    case Cmd::FileSave:
    case Cmd::FileSaveAs:
    case Cmd::NextPane:
    case Cmd::PrevPane:
    case Cmd::WindowCascade:
    case Cmd::WindowTile:
    case Cmd::WindowArrange:
    case Cmd::EditFind:
        return activeChild() != nullptr;
    case Cmd::EditRepeat:
        return activeChild() != nullptr && !m_strFind.isEmpty();
    case Cmd::FilePrintSetup:
        return activeChild() != nullptr;
    case Cmd::EditReplace:
        return replaceTarget() != nullptr;
    case Cmd::ObjectProperties:
    case Cmd::WindowNew:
        return false;
    default:
        break;
    }
    CChildFrame* child = activeChild();
    return child && child->isCommandEnabled(command, checked);
}

void CMainFrame::onCommand(int command)
{
    if (m_bBusy || !isCommandEnabled(command))
        return;
    if (command >= Cmd::TextSizeFirst && command <= Cmd::TextSizeLast) {
        setTextSize(command - Cmd::TextSizeFirst);
        return;
    }
    CChildFrame* child = activeChild();
    switch (command) {
    case Cmd::FileNew:
        m_pTemplate->newDocument();
        break;
    case Cmd::FileOpen:
        openWithDialog();
        break;
    case Cmd::AppExit:
        close();
        break;
    case Cmd::FileClose:
        child->requestClose();
        break;
    case Cmd::FileSave:
        child->document()->OnFileSave();
        break;
    case Cmd::FileSaveAs:
        child->document()->OnFileSaveAs();
        break;
    case Cmd::NextPane:
    case Cmd::PrevPane:
        if (!child->comparePane())
            child->partnerOf(child->activeView())->setFocus();
        break;
    case Cmd::ViewToolbar:
        m_bShowToolBar = !m_pToolBar->isVisible();
        m_pToolBar->setVisible(m_bShowToolBar);
        break;
    case Cmd::ViewStatusBar:
        m_bShowStatusBar = !statusBar()->isVisible();
        statusBar()->setVisible(m_bShowStatusBar);
        break;
    case Cmd::ToolbarLabels:
        toggleToolBarText();
        break;
    case Cmd::WindowCascade:
        m_pMdiArea->cascadeSubWindows();
        break;
    case Cmd::WindowTile:
    case Cmd::WindowArrange:
        m_pMdiArea->tileSubWindows();
        break;
    case Cmd::EditFind:
        ShowFindDialog();
        break;
    case Cmd::EditRepeat:
        FindNext();
        break;
    case Cmd::EditReplace:
        ShowReplaceDialog();
        break;
    case Cmd::FilePrintSetup: {
        QPageSetupDialog dialog(&child->printJob().printer(), this);
        m_prompts.exec(dialog);
        break;
    }
    case Cmd::Options:
    case Cmd::TranslationOptions:
    case Cmd::UserDictionary:
    case Cmd::BatchTranslation:
    case Cmd::AppAbout:
    case Cmd::HelpTopics:
        runDialogCommand(command);
        break;
    default:
        if (child)
            child->runCommand(command);
        break;
    }
    int show = 0;
    UpdateEnginePane(show);
    requestIdle();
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
    if (m_pIdleTimer)
        m_pIdleTimer->start();
}

void CMainFrame::OnIdle()
{
    int show = 3;
    UpdateEnginePane(show);
    if (activeChild())
        m_pTemplate->m_nLastChildShowCmd = show;
    for (QAction* a : m_pToolBar->actions()) {
        if (!a->isCheckable())
            continue;
        bool checked = false;
        isCommandEnabled(a->data().toInt(), &checked);
        a->setChecked(checked);
    }
}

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

void CMainFrame::TranslateCommandLineFile(CChildFrame* child)
{
    if (!child)
        return;
    const int direction = CSelEngineDlg::choose(m_prompts, child->m_nDirection, nullptr);
    if (direction >= 0) {
        const int previous = child->m_nDirection;
        child->m_nDirection = direction;
        if (child->ChangeEngine() == 0)
            child->m_nDirection = previous;
    }
    requestIdle();
}

void CMainFrame::runDialogCommand(int command)
{
    switch (command) {
    case Cmd::TranslationOptions:
        ConfigModule::run(m_prompts);
        break;
    case Cmd::UserDictionary: {
        CUserDictDlg dialog(m_prompts, this);
        m_prompts.exec(dialog);
        break;
    }
    case Cmd::BatchTranslation: {
        CPSBatchTrans wizard(m_prompts, this);
        m_prompts.exec(wizard);
        break;
    }
    case Cmd::AppAbout: {
        AboutDlg dialog(m_prompts, this);
        m_prompts.exec(dialog);
        break;
    }
    case Cmd::HelpTopics:
        HelpWindow::showHelp(this, m_prompts);
        break;
    case Cmd::Options: {
        Preferences current;
        current.promptSelCode = m_bPromptSelCode;
        current.defCode = m_nDefCode;
        current.fontSize = m_display.fontSize;
        current.colours = m_display.colours();
        const std::optional<PreferenceChanges> changes =
            PreferenceSheet::run(current, m_prompts, this);
        if (!changes)
            break;
        const Preferences& v = changes->values;
        m_bPromptSelCode = v.promptSelCode;
        m_nDefCode = v.defCode;
        m_display.setColours(v.colours);
        m_display.fontSize = v.fontSize;
        if (changes->colourMask)
            ApplyColours(changes->colourMask);
        if (changes->fontSizeChanged)
            ApplyTextSize();
        break;
    }
    default:
        break;
    }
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
    last.remember(path);
    openFile(path);
}

CChildFrame* CMainFrame::openFile(const QString& path)
{
    CChildFrame* child = m_pTemplate->openDocument(path);
    if (child && !child->document()->pathName().isEmpty())
        m_recent.add(child->document()->pathName());
    return child;
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    openDroppedFiles(event->mimeData()->urls());
    event->acceptProposedAction();
}

void CMainFrame::openDroppedFiles(const QList<QUrl>& urls)
{
    if (m_bBusy)
        return;
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            openFile(url.toLocalFile());
}

bool CMainFrame::UpdateEnginePane(int& showCmd)
{
    static const char* const shortNames[] = {QT_TR_NOOP("英译简"), QT_TR_NOOP("英译繁"),
                                             QT_TR_NOOP("日译简"), QT_TR_NOOP("日译繁"),
                                             QT_TR_NOOP("简译英"), QT_TR_NOOP("繁译英")};
    CChildFrame* child = activeChild();
    QString text = tr("未翻译");
    if (child && child->m_bTranslated && child->m_nDirection >= 0 && child->m_nDirection < 6)
        text = tr(shortNames[child->m_nDirection]);
    m_pEnginePane->setText(text);
    if (child && child->subWindow())
        showCmd = child->subWindow()->isMaximized() ? 3 : 1;
    else
        showCmd = isMaximized() ? 3 : 1;
    return true;
}

void CMainFrame::UpdateSaveKindPane()
{
    static const char* const kinds[] = {QT_TR_NOOP("原文"), QT_TR_NOOP("译文"), QT_TR_NOOP("对照")};
    CChildFrame* child = activeChild();
    const int kind = child ? child->document()->m_nSaveKind : -1;
    m_pSaveKindPane->setText(kind >= 0 && kind <= 2 ? tr(kinds[kind]) : QStringLiteral("       "));
}

void CMainFrame::UpdateEncodingPane()
{
    CChildFrame* child = activeChild();
    if (!child) {
        m_pEncodingPane->setText(QString(15, QLatin1Char(' ')));
        return;
    }
    const int kind = child->document()->m_nSaveKind;
    const int codePage = kind == 0   ? child->originalView()->m_nCodePage
                         : kind == 1 ? child->translationView()->m_nCodePage
                                     : CodePage::Gbk;
    m_pEncodingPane->setText(CodePage::encodingName(CodePage::toEncodingIndex(codePage)));
}

void CMainFrame::documentSaved(CParlexDoc* document)
{
    m_recent.add(document->pathName());
    UpdateSaveKindPane();
    UpdateEncodingPane();
}

void CMainFrame::documentClosing(CParlexDoc* document)
{
    m_fileStamps.removeOwner(document);
    QMetaObject::invokeMethod(this, &CMainFrame::updateMenuBar, Qt::QueuedConnection);
}

QPlainTextEdit* CMainFrame::findTarget() const
{
    CChildFrame* child = activeChild();
    if (!child)
        return nullptr;
    if (child->comparePane())
        return child->comparePane();
    return child->activeView();
}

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
        m_pReplaceDlg->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_pReplaceDlg, &CReplaceDlg::searched, this,
                [this](const QString& text, int flags) {
                    m_strFind = text;
                    m_nFindFlags = flags;
                });
    }
    m_pReplaceDlg->propose(CReplaceDlg::proposal(*view, m_strFind));
    m_pReplaceDlg->show();
    m_pReplaceDlg->raise();
    m_pReplaceDlg->activateWindow();
    return true;
}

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
    m_display.fontSize = index;
    ApplyTextSize();
}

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

void CMainFrame::applySettings(const AppSettings& s)
{
    m_bPromptSelCode = s.promptSelCode;
    m_nDefCode = s.defCode;
    m_display = s.display();
    m_bShowToolBar = s.showToolBar;
    m_bShowStatusBar = s.showStatusBar;
    m_bToolBarText = s.toolBarText;
    m_pToolBar->setVisible(m_bShowToolBar);
    statusBar()->setVisible(m_bShowStatusBar);
    applyToolBarText();
    if (s.normalRect.isValid())
        setGeometry(s.normalRect);
}

AppSettings CMainFrame::currentSettings() const
{
    AppSettings s;
    s.promptSelCode = m_bPromptSelCode;
    s.defCode = m_nDefCode;
    s.display() = m_display;
    s.showToolBar = m_bShowToolBar;
    s.showStatusBar = m_bShowStatusBar;
    s.toolBarText = m_bToolBarText;
    s.isNormal = !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized));
    s.normalRect = normalGeometry().isValid() ? normalGeometry() : geometry();
    return s;
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_bBusy) {
        event->ignore();
        return;
    }
    m_bClosingAll = true;
    while (CChildFrame* child = activeChild()) {
        QMdiSubWindow* sub = child->subWindow();
        if (!sub->close()) {
            m_bClosingAll = false;
            event->ignore();
            return;
        }
        // A window deleted on close has already left the area; any other is taken out now.
        if (m_pMdiArea->subWindowList().contains(sub)) {
            m_pMdiArea->removeSubWindow(sub);
            sub->deleteLater();
        }
    }
    m_bClosingAll = false;
    // Settings reach the store only here, in one pass, after every window agreed to close.
    if (m_pStore) {
        m_pStore->write(currentSettings());
        m_pStore->writeRecentFiles(m_recent.paths());
    }
    if (m_pFindDlg)
        m_pFindDlg->close();
    if (m_pReplaceDlg)
        m_pReplaceDlg->close();
    event->accept();
}
