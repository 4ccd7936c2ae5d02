// The commands the main frame handles, and its menus and toolbar. Commands
// of the document window and its panes appear here too; they run in the
// active window.

#include "AboutDlg.h"
#include "ChildFrame.h"
#include "CommandIds.h"
#include "CommandTable.h"
#include "ConfigModule.h"
#include "DisplaySettings.h"
#include "DocTemplate.h"
#include "EngineCatalog.h"
#include "ExchangeActions.h"
#include "HelpWindow.h"
#include "IPrompts.h"
#include "MainFrame.h"
#include "PSBatchTrans.h"
#include "ParlexDoc.h"
#include "ParlexView.h"
#include "PreferenceSheet.h"
#include "PrintJob.h"
#include "RecentFileMenu.h"
#include "TranslationCheckPanel.h"
#include "TranslationMemory.h"
#include "UserDictDlg.h"

#include <QActionGroup>
#include <QDockWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>

namespace {

// Marks a gap in the command lists below. It has no look of its own to fetch, so code that walks a
// list tests for it before calling commandLook, whose result is dereferenced unchecked.
constexpr int kSeparator = kCommandSeparator;

} // namespace

// Built once, on the first call, and shared by every frame. The rows therefore hold no frame
// pointer: handlers and state functions get the frame as an argument. A command without a row here
// is taken to belong to the document window, and commandLook, isCommandEnabled and onCommand then
// pass it to CChildFrame.
const CCommandTable<CMainFrame>& CMainFrame::commands()
{
    static const CCommandTable<CMainFrame> table = [] {
        using Frame = const CMainFrame&;
        // Handlers that call through activeChild() do so without a null test and rely on this
        // state instead, because onCommand checks it before running them. A new row that uses the
        // active window needs this or a stricter condition.
        const auto withWindow = [](Frame f) { return CommandState(f.activeChild() != nullptr); };
        // For a row with no handler: onCommand returns at the state check, so the null handler is
        // not reached.
        const auto never = [](Frame) { return CommandState(false); };
        // Shared by the next-pane and previous-pane commands, so F7 and Shift+F6 do the same
        // thing.
        const auto partnerPane = [](CMainFrame& f) { f.activeChild()->FocusPartnerPane(); };
        std::vector<Command<CMainFrame>> rows = {
            {Cmd::FileNew,
             CommandLook("新建(&N)\tCtrl+N")
                 .shortcut(Qt::CTRL | Qt::Key_N)
                 .button("新建", "建立新文档", "new"),
             [](CMainFrame& f) { f.m_pTemplate->newDocument(); }},
            {Cmd::FileOpen,
             CommandLook("打开(&O)...\tCtrl+O")
                 .shortcut(Qt::CTRL | Qt::Key_O)
                 .button("打开", "打开现有文档", "open"),
             [](CMainFrame& f) { f.openWithDialog(); }},
            {Cmd::FileClose, CommandLook("关闭(&C)"),
             [](CMainFrame& f) { f.activeChild()->requestClose(); }, withWindow},
            {Cmd::FileSave,
             CommandLook("保存(&S)\tCtrl+S")
                 .shortcut(Qt::CTRL | Qt::Key_S)
                 .button("保存", "保存活动文档", "save"),
             [](CMainFrame& f) { f.activeChild()->document()->OnFileSave(); }, withWindow},
            {Cmd::FileSaveAs, CommandLook("另存为(&A)..."),
             [](CMainFrame& f) { f.activeChild()->document()->OnFileSaveAs(); }, withWindow},
            {Cmd::FilePrintSetup, CommandLook("打印设置(&R)..."),
             [](CMainFrame& f) {
                 // The dialog edits the printer owned by the active window's print job, so the
                 // choices apply to that printer and not to the other windows. This is why the
                 // command needs a window although it also stands in the menu shown without one.
                 QPageSetupDialog dialog(&f.activeChild()->printJob().printer(), &f);
                 f.m_prompts.exec(dialog);
             },
             withWindow},
            {Cmd::AppExit, CommandLook("退出(&X)"), [](CMainFrame& f) { f.close(); }},
            {Cmd::EditFind, CommandLook("查找(&F)...\tCtrl+F").shortcut(Qt::CTRL | Qt::Key_F),
             [](CMainFrame& f) { f.ShowFindDialog(); }, withWindow},
            {Cmd::EditRepeat, CommandLook("查找下一个(&I)\tF3").shortcut(Qt::Key_F3),
             [](CMainFrame& f) { f.FindNext(); },
             [](Frame f) { return CommandState(f.activeChild() && !f.m_strFind.isEmpty()); }},
            {Cmd::EditReplace, CommandLook("替换(&E)\tCtrl+H").shortcut(Qt::CTRL | Qt::Key_H),
             [](CMainFrame& f) { f.ShowReplaceDialog(); },
             [](Frame f) { return CommandState(f.replaceTarget() != nullptr); }},
            // No pane holds an object, so the properties key has nothing to act on;
            // it is still taken so that it never reaches the text as a line break.
            {Cmd::ObjectProperties,
             CommandLook("属性")
                 .shortcut(Qt::ALT | Qt::Key_Return)
                 .shortcut(Qt::ALT | Qt::Key_Enter),
             nullptr, never},
            {Cmd::ViewToolbar, CommandLook("工具栏(&T)").toggle(),
             [](CMainFrame& f) {
                 // The new state is taken from what is on screen, not from the stored flag, so a
                 // bar hidden by other means is shown again by the first click. With the bar
                 // visible, the flag becomes false and the bar is hidden; the flag then keeps the
                 // choice for the settings.
                 f.m_bShowToolBar = !f.m_pToolBar->isVisible();
                 f.m_pToolBar->setVisible(f.m_bShowToolBar);
             },
             [](Frame f) { return CommandState(true, f.m_pToolBar->isVisible()); }},
            {Cmd::ViewStatusBar, CommandLook("状态栏(&S)").toggle(),
             [](CMainFrame& f) {
                 // Follows the same rule as the toolbar: visibility decides, and the flag records
                 // the result.
                 f.m_bShowStatusBar = !f.statusBar()->isVisible();
                 f.statusBar()->setVisible(f.m_bShowStatusBar);
             },
             [](Frame f) { return CommandState(true, f.statusBar()->isVisible()); }},
            {Cmd::ToolbarLabels, CommandLook("主工具栏文字标签(&B)").toggle(),
             [](CMainFrame& f) { f.toggleToolBarText(); },
             [](Frame f) { return CommandState(true, f.m_bToolBarText); }},
            {Cmd::Options, CommandLook("设置选项(&O)"), [](CMainFrame& f) { f.editPreferences(); }},
            {Cmd::NextPane, CommandLook("焦点切换(&N)\tF7").shortcut(Qt::Key_F7), partnerPane,
             withWindow},
            {Cmd::PrevPane, CommandLook("上一窗格").shortcut(Qt::SHIFT | Qt::Key_F6), partnerPane,
             withWindow},
            {Cmd::TranslationOptions,
             CommandLook("翻译设置(&O)...").button("设置", "设置翻译选项", "options"),
             [](CMainFrame& f) { CConfigModule::run(f.m_prompts); }},
            {Cmd::UserDictionary,
             CommandLook("用户词典(&U)...").button("字典", "编辑用户词典", "dictionary"),
             [](CMainFrame& f) {
                 CUserDictDlg dialog(f.m_prompts, &f);
                 f.m_prompts.exec(dialog);
             }},
            {Cmd::BatchTranslation,
             CommandLook("批量翻译(&B)...").button("批译", "批量翻译文件", "batch"),
             [](CMainFrame& f) {
                 // The wizard receives the default code as it stands now, so a later change in the
                 // preferences does not reach a wizard that is already open.
                 CPSBatchTrans wizard(f.m_prompts, &f, f.m_nDefCode);
                 f.m_prompts.exec(wizard);
             }},
            {Cmd::CheckTranslation, CommandLook("检查译文(&K)"),
             [](CMainFrame& f) { f.checkTranslation(); },
             [](Frame f) {
                 // The window test must come first, since the second operand dereferences the
                 // active window's document.
                 return CommandState(f.activeChild() &&
                                     ExchangeActions::hasPairs(*f.activeChild()->document()));
             }},
            {Cmd::ClearMemory, CommandLook("清空翻译记忆库(&M)..."),
             [](CMainFrame& f) { f.clearMemory(); }, withWindow},
            {Cmd::WindowNew, CommandLook("新建窗口(&N)"),
             [](CMainFrame& f) { f.m_pTemplate->newWindow(f.activeChild()); }, withWindow},
            {Cmd::WindowCascade, CommandLook("层叠(&C)"),
             [](CMainFrame& f) { f.m_pMdiArea->cascadeSubWindows(); }, withWindow},
            {Cmd::WindowTile, CommandLook("平铺(&T)"),
             [](CMainFrame& f) { f.m_pMdiArea->tileSubWindows(); }, withWindow},
            {Cmd::WindowArrange, CommandLook("排列图标(&A)"),
             [](CMainFrame& f) { f.m_pMdiArea->tileSubWindows(); }, withWindow},
            {Cmd::HelpTopics, CommandLook("帮助主题(&H)"),
             [](CMainFrame& f) { CHelpWindow::showHelp(&f, f.m_prompts); }},
            {Cmd::AppAbout, CommandLook("关于(&A)..."),
             [](CMainFrame& f) {
                 CAboutDlg dialog(f.m_prompts, &f);
                 f.m_prompts.exec(dialog);
             }},
        };
        // The position in this array is the size index itself, running from largest to smallest,
        // so the order must match the meaning of DisplaySettings::fontSize and there must be an
        // entry for each index below TextSize::kCount.
        static const char* const sizeTexts[] = {"最大(&G)", "较大(&L)", "中(&M)", "较小(&S)",
                                                "最小(&A)"};
        // Each size gets a consecutive id. For i = 2 the row has id TextSizeFirst + 2 and the text
        // "中(&M)", runs setTextSize(2) and is checked while fontSize is 2. The lambdas capture i
        // by value because they outlive the loop.
        for (int i = 0; i < TextSize::kCount; ++i)
            rows.push_back(
                {Cmd::TextSizeFirst + i, CommandLook(sizeTexts[i]).toggle(),
                 [i](CMainFrame& f) { f.setTextSize(i); },
                 [i](Frame f) { return CommandState(true, f.m_display.fontSize == i); }});
        return CCommandTable<CMainFrame>(std::move(rows));
    }();
    return table;
}

// The frame's own table wins over the document window's. The menu and toolbar builders dereference
// the result, so an id put in their lists must be known to one of the two.
const CommandLook* CMainFrame::commandLook(int id)
{
    const CommandLook* look = commands().look(id);
    return look ? look : CChildFrame::commandLook(id);
}

bool CMainFrame::isCommandEnabled(int command, bool* checked) const
{
    // For a command of the document window, the check mark is cleared before the window is asked,
    // so the caller gets a defined value even when no window is open and the answer is simply
    // false.
    if (!commands().find(command)) {
        CChildFrame* child = activeChild();
        if (checked)
            *checked = false;
        return child && child->isCommandEnabled(command, checked);
    }
    const CommandState state = commands().state(command, *this);
    if (checked)
        *checked = state.checked;
    return state.enabled;
}

// The single way in for menu items, toolbar buttons and shortcuts, all of which connect to it.
void CMainFrame::onCommand(int command)
{
    // The state is tested again here because an action may be enabled while its command is not:
    // menus re-enable their items on closing. For example, Ctrl+S with no document window stops
    // here, before the save handler would follow a null activeChild().
    if (m_bBusy || !isCommandEnabled(command))
        return;
    // A false result means the frame has no such row. The active window can be used unchecked
    // then, because isCommandEnabled gives true for such a command only when there is one.
    if (!commands().run(command, *this))
        activeChild()->runCommand(command);
    // UpdateEnginePane wants a variable to report the show state in; the value is not used here.
    ChildShow show = ChildShow::Maximized;
    UpdateEnginePane(show);
    // The rest of the refresh waits until pending events are handled, so it sees the outcome of
    // the command.
    requestIdle();
}

// Actions are cached by id, so a command has one window action however many menus or buttons ask
// for it, and menus and toolbar may be built in either order.
QAction* CMainFrame::commandAction(int command)
{
    if (QAction* a = m_actions.value(command))
        return a;
    const CommandLook& look = *commandLook(command);
    QAction* a = createCommandAction(command, look, this);
    // This action alone carries the keys. Adding it to the window below keeps them working for
    // commands that have no visible item or button.
    a->setShortcuts(look.keys);
    connect(a, &QAction::triggered, this, [this, command] { onCommand(command); });
    addAction(a);
    m_actions.insert(command, a);
    return a;
}

// Inside this function the parameter hides the static commands() table.
void CMainFrame::addMenuItems(QMenu* menu, std::initializer_list<int> commands)
{
    for (int command : commands) {
        if (command == kSeparator) {
            menu->addSeparator();
            continue;
        }
        // Each menu gets an item of its own: screen readers know an item by its action, so
        // one action in two menus would be described with the other menu's place and state.
        const CommandLook& look = *commandLook(command);
        // The keys work through the window's own action; the item's text shows them. A key
        // on the item too counted twice while the menu bar held the focus (as it does once
        // the last document closes), and a key that counts twice does nothing.
        QAction* item = createCommandAction(command, look, menu);
        // The item calls onCommand directly instead of triggering the window's action, so the two
        // stay independent in state and place.
        connect(item, &QAction::triggered, this, [this, command] { onCommand(command); });
        menu->addAction(item);
        // Called for its side effect: it creates the window's action, and with it the shortcut
        // that the menu item only displays.
        commandAction(command);
    }
}

// File and View exist twice, once for the frame without a document window and once with one. Each
// menu's action goes into m_plainMenus or m_documentMenus accordingly; Help is in neither list.
// The steps after the menus depend on all of them existing already.
void CMainFrame::buildMenus()
{
    const auto barItems = [this](QMenu* menu) {
        addMenuItems(menu, {Cmd::ViewToolbar, Cmd::ViewStatusBar, kSeparator, Cmd::ToolbarLabels});
    };
    const auto sizeItems = [this](QMenu* menu) {
        QMenu* sizes = menu->addMenu(tr("文字大小(&X)"));
        for (int i = 0; i < TextSize::kCount; ++i)
            addMenuItems(sizes, {Cmd::TextSizeFirst + i});
        addMenuItems(menu, {Cmd::Options});
    };

    // Without a document window.
    QMenu* plainFile = menuBar()->addMenu(tr("文件(&F)"));
    addMenuItems(plainFile, {Cmd::FileNew, Cmd::FileOpen, Cmd::FilePrintSetup, kSeparator});
    addRecentMenu(plainFile);
    addMenuItems(plainFile, {kSeparator, Cmd::AppExit});
    m_plainMenus << plainFile->menuAction();

    QMenu* file = menuBar()->addMenu(tr("文件(&F)"));
    addMenuItems(file, {Cmd::FileNew, Cmd::FileOpen, Cmd::FileClose, Cmd::FileSave, Cmd::FileSaveAs,
                        kSeparator, Cmd::FilePrint, Cmd::FilePrintPreview, Cmd::FilePrintSetup,
                        kSeparator});
    addRecentMenu(file);
    addMenuItems(file, {kSeparator, Cmd::AppExit});
    m_documentMenus << file->menuAction();

    // The panes read their own edit keys; the menu shows them.
    QMenu* edit = menuBar()->addMenu(tr("编辑(&E)"));
    addMenuItems(edit, {Cmd::EditUndo, kSeparator, Cmd::EditCut, Cmd::EditCopy, Cmd::EditPaste,
                        Cmd::EditSelectAll, kSeparator, Cmd::EditFind, Cmd::EditRepeat,
                        Cmd::EditReplace});
    m_documentMenus << edit->menuAction();

    QMenu* plainView = menuBar()->addMenu(tr("查看(&V)"));
    barItems(plainView);
    plainView->addSeparator();
    sizeItems(plainView);
    m_plainMenus << plainView->menuAction();

    QMenu* view = menuBar()->addMenu(tr("查看(&V)"));
    barItems(view);
    view->addSeparator();
    // The key after the tab is only text; adding the submenu binds nothing.
    QMenu* modes = view->addMenu(tr("切换视图(&W)\tF5"));
    addMenuItems(modes, {Cmd::ReadOriginal, Cmd::ReadTranslation, Cmd::ReadInStep, kSeparator,
                         Cmd::CompareReading});
    addMenuItems(view, {Cmd::NextPane, kSeparator});
    sizeItems(view);
    m_documentMenus << view->menuAction();

    QMenu* translate = menuBar()->addMenu(tr("翻译(&T)"));
    addMenuItems(translate, {Cmd::EnToHans, Cmd::JaToHans, Cmd::HansToEn});
    QMenu* other = translate->addMenu(tr("其他翻译引擎"));
    addMenuItems(other, {Cmd::EnToHant, Cmd::JaToHant, Cmd::HantToEn});
    addMenuItems(translate, {kSeparator, Cmd::TranslateCurrent, kSeparator, Cmd::TranslationOptions,
                             Cmd::UserDictionary, Cmd::BatchTranslation, kSeparator,
                             Cmd::ClearMemory, Cmd::ImportTmx, Cmd::ExportTmx, Cmd::ExportXliff,
                             Cmd::ImportXliff, kSeparator, Cmd::CheckTranslation});
    m_documentMenus << translate->menuAction();

    m_pWindowMenu = menuBar()->addMenu(tr("窗口(&W)"));
    addMenuItems(m_pWindowMenu,
                 {Cmd::WindowNew, Cmd::WindowCascade, Cmd::WindowTile, Cmd::WindowArrange});
    m_documentMenus << m_pWindowMenu->menuAction();

    QMenu* help = menuBar()->addMenu(tr("帮助(&H)"));
    addMenuItems(help, {Cmd::HelpTopics, Cmd::AppAbout});
    // Must follow the last addMenu on the menu bar, or the recorded order would lack the later
    // menus.
    m_menuOrder = menuBar()->actions();

    // This menu hangs off the frame, not the menu bar, so it is absent from the recorded order but
    // is still found by the search for menus below.
    m_pBarsMenu = new QMenu(this);
    barItems(m_pBarsMenu);

    // Taken by key alone.
    for (int command : {int(Cmd::SwitchText), int(Cmd::PrevPane), int(Cmd::ObjectProperties)})
        commandAction(command);
    // Groups the window's own size actions, which makes them mutually exclusive. The menu items
    // are separate actions outside the group.
    auto* sizeGroup = new QActionGroup(this);
    for (int i = 0; i < TextSize::kCount; ++i)
        sizeGroup->addAction(commandAction(Cmd::TextSizeFirst + i));

    // The search is recursive and covers submenus, but finds only menus that exist now; one added
    // later would not be refreshed on opening.
    for (QMenu* menu : findChildren<QMenu*>()) {
        // The recent-file submenus keep the state their list gives their entries.
        if (std::any_of(m_recentMenus.cbegin(), m_recentMenus.cend(),
                        [menu](const CRecentFileMenu* r) { return r->submenu() == menu; }))
            continue;
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { refreshMenu(menu); });
        // Shortcuts stay live between menus; a command checks its state when it runs.
        connect(menu, &QMenu::aboutToHide, this, [menu] {
            // Entries that open a submenu are passed over, so their enabled state stays as it was.
            for (QAction* a : menu->actions())
                if (!a->menu())
                    a->setEnabled(true);
        });
    }
    // Connected after the loop on purpose: Qt calls slots in the order of connection, so the
    // commands are refreshed first and the window list is rebuilt afterwards.
    connect(m_pWindowMenu, &QMenu::aboutToShow, this, &CMainFrame::rebuildWindowList);
}

// Buttons use the window's cached actions, not copies as the menus do, so a button and its
// shortcut share one enabled and checked state.
void CMainFrame::buildToolBar()
{
    m_pToolBar = addToolBar(tr("工具栏"));
    // Qt identifies a toolbar by this name when it saves or restores a window layout, so it should
    // stay the same and be unique.
    m_pToolBar->setObjectName(QStringLiteral("MainToolBar"));
    m_pToolBar->setAccessibleName(tr("工具栏"));
    m_pToolBar->setIconSize(QSize(30, 20));
    for (int command :
         {int(Cmd::FileNew), int(Cmd::FileOpen), kSeparator, int(Cmd::FileSave), kSeparator,
          int(Cmd::EditCut), int(Cmd::EditCopy), int(Cmd::EditPaste), kSeparator,
          int(Cmd::FilePrint), kSeparator, int(Cmd::TranslationOptions), int(Cmd::UserDictionary),
          int(Cmd::BatchTranslation), kSeparator, int(Cmd::CompareReading)}) {
        if (command == kSeparator)
            m_pToolBar->addSeparator();
        else
            addCommandButton(m_pToolBar, commandAction(command), *commandLook(command));
    }
    // Comes last so that the buttons it concerns already exist.
    applyToolBarText();
}

// Runs from aboutToShow, so the items show the state at the moment the menu opens, not that of the
// last command.
void CMainFrame::refreshMenu(QMenu* menu)
{
    refreshCommandItems(menu, *this);
}

void CMainFrame::checkTranslation()
{
    // The dock and its panel are created together at first use and kept, so a non-null dock
    // implies a panel. Closing the dock only hides it.
    if (!m_pCheckDock) {
        m_pCheckDock = new QDockWidget(tr("检查译文"), this);
        m_pCheckDock->setObjectName(QStringLiteral("CheckDock"));
        m_pCheckPanel = new CTranslationCheckPanel(m_pCheckDock);
        m_pCheckDock->setWidget(m_pCheckPanel);
        addDockWidget(Qt::BottomDockWidgetArea, m_pCheckDock);
    }
    // The check is repeated on each call, for whichever window is active now. The command's state
    // guarantees that there is one and that its document has pairs.
    m_pCheckPanel->check(activeChild());
    m_pCheckDock->show();
    // Brings the dock to the front if it is tabbed behind another one.
    m_pCheckDock->raise();
}

void CMainFrame::clearMemory()
{
    // Read once, before the question, so the direction named to the user is the one cleared.
    const int direction = activeChild()->document()->direction();
    // Must be sampled before translationMemory() is called. If the flag was already set and no
    // memory comes back, the warning is given here; if it was not yet set, this method returns
    // without a message of its own.
    const bool toldBefore = m_bMemoryOpened;
    CTranslationMemory* memory = translationMemory();
    if (!memory) {
        if (toldBefore)
            m_prompts.warn(tr("无法打开翻译记忆库"));
        return;
    }
    // Any answer but yes leaves the memory untouched.
    if (!m_prompts.askYesNo(
            tr("要清空“%1”的翻译记忆库吗？").arg(EngineCatalog::displayName(direction))))
        return;
    if (!memory->clear(direction))
        m_prompts.warn(tr("无法清空翻译记忆库"));
}

// The sheet works on a copy of the current values, so cancelling, which yields no changes, leaves
// the frame as it was. Accepted values are held in the frame's members; nothing is written to the
// settings store here.
void CMainFrame::editPreferences()
{
    Preferences current;
    current.promptSelCode = m_bPromptSelCode;
    current.defCode = m_nDefCode;
    current.joinWrappedLines = m_bJoinWrappedLines;
    current.memoryLookup = m_bMemoryLookup;
    current.fontSize = m_display.fontSize;
    current.colours = m_display.colours();
    const std::optional<PreferenceChanges> changes =
        CPreferenceSheet::run(current, m_prompts, this);
    if (!changes)
        return;
    const Preferences& v = changes->values;
    m_bPromptSelCode = v.promptSelCode;
    m_nDefCode = v.defCode;
    m_bJoinWrappedLines = v.joinWrappedLines;
    m_bMemoryLookup = v.memoryLookup;
    // Colours and size are stored before the calls below, which receive no values themselves and
    // so depend on m_display being up to date.
    m_display.setColours(v.colours);
    m_display.fontSize = v.fontSize;
    // A zero mask means no colour changed, and the windows are left alone. A mask of 5, bits 0 and
    // 2, would push only the backgrounds of the original and the translation.
    if (changes->colourMask)
        ApplyColours(changes->colourMask);
    if (changes->fontSizeChanged)
        ApplyTextSize();
}
