// The commands a document window handles, its toolbar and the toolbar's menus.

#include "ChildFrame.h"
#include "CommandIds.h"
#include "CommandTable.h"
#include "EngineCatalog.h"
#include "ExchangeActions.h"
#include "MainFrameLink.h"
#include "ParlexDoc.h"
#include "ParlexView.h"
#include "PrintJob.h"

#include <QHash>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The toolbar button that stands for a direction, 0 when none does.
int directionButton(int direction)
{
    // Only these three directions have a button of their own. For EnToHant, JaToHant or HantToEn
    // value() falls back to a default int, which is the 0 promised above.
    static const QHash<int, int> buttons = {{EngineCatalog::EnToHans, Cmd::ToolbarEnHan},
                                            {EngineCatalog::JaToHans, Cmd::ToolbarJaHan},
                                            {EngineCatalog::HansToEn, Cmd::ToolbarHanEn}};
    return buttons.value(direction);
}

} // namespace

// The table is built on the first call and then shared by every document window. No row may
// therefore capture a window: handlers receive the frame as a mutable reference and rules receive
// it as const, at the moment the command is run or queried.
const CCommandTable<CChildFrame>& CChildFrame::commands()
{
    using Frame = const CChildFrame&;
    // Switches a command off for as long as the comparison pane exists. The rule is evaluated
    // afresh on each query, so nothing has to be told when the pane opens or closes.
    const auto noComparison = [](Frame f) { return CommandState(!f.m_pComparePane); };
    // Needs both no comparison pane and a document with pairs; the pane is tested first, so the
    // document is not asked while it is shown.
    const auto hasPairs = [](Frame f) {
        return CommandState(!f.m_pComparePane && ExchangeActions::hasPairs(*f.m_pDocument));
    };
    // Builds a handler for one direction. The direction is captured by value because the handler
    // lives on in the static table after this function has returned.
    const auto direction = [](int d) { return [d](CChildFrame& f) { f.EngineCommand(d); }; };
    // These commands stay enabled even during a comparison; only the check mark depends on the
    // mode. With m_nViewMode at Both, ReadInStep is checked and the other two are not, and while
    // the comparison pane is shown none of the three is.
    const auto readMode = [](ViewMode mode) {
        return [mode](Frame f) {
            return CommandState(true, !f.m_pComparePane && f.m_nViewMode == mode);
        };
    };
    // CommandLook keeps the bare char pointers, so the texts must outlive the table; string
    // literals do. A row without a third part, such as SwitchText, is always enabled.
    static const CCommandTable<CChildFrame> table({
        {Cmd::ReadOriginal, CommandLook("阅读原文(&O)").toggle(),
         [](CChildFrame& f) { f.ShowOriginal(); }, readMode(ViewMode::Original)},
        {Cmd::ReadTranslation, CommandLook("阅读译文(&T)").toggle(),
         [](CChildFrame& f) { f.ShowTranslation(); }, readMode(ViewMode::Translation)},
        {Cmd::ReadInStep, CommandLook("原译同步(&S)").toggle(),
         [](CChildFrame& f) { f.ShowBoth(); }, readMode(ViewMode::Both)},
        {Cmd::SwitchText,
         CommandLook("切换视图").shortcut(Qt::Key_F5).button("视图", "切换视图 (F5)", "view"),
         [](CChildFrame& f) { f.CycleViewMode(); }},
        {Cmd::FilePrint,
         CommandLook("打印(&P)...\tCtrl+P")
             .shortcut(Qt::CTRL | Qt::Key_P)
             .button("打印", "打印活动文档", "print"),
         [](CChildFrame& f) { f.printJob().print(); }},
        {Cmd::FilePrintPreview, CommandLook("打印预览(&V)"),
         [](CChildFrame& f) { f.printJob().preview(); }},
        {Cmd::TranslateCurrent, CommandLook("翻译当前句子(&P)\tF9").shortcut(Qt::Key_F9),
         [](CChildFrame& f) { f.TranslateCurrentSentence(); },
         [](Frame f) { return CommandState(f.canTranslateCurrent(f.m_pOriginal)); }},
        {Cmd::EnToHans, CommandLook("英文->简体中文(&E)\tF10").shortcut(Qt::Key_F10),
         direction(EngineCatalog::EnToHans), noComparison},
        {Cmd::JaToHans, CommandLook("日文->简体中文(&J)\tF11").shortcut(Qt::Key_F11),
         direction(EngineCatalog::JaToHans), noComparison},
        {Cmd::HansToEn, CommandLook("简体中文->英文(&H)\tF12").shortcut(Qt::Key_F12),
         direction(EngineCatalog::HansToEn), noComparison},
        {Cmd::EnToHant, CommandLook("英文->繁体中文(&E)"), direction(EngineCatalog::EnToHant),
         noComparison},
        {Cmd::JaToHant, CommandLook("日文->繁体中文(&J)"), direction(EngineCatalog::JaToHant),
         noComparison},
        {Cmd::HantToEn, CommandLook("繁体中文->英文(&H)"), direction(EngineCatalog::HantToEn),
         noComparison},
        {Cmd::ToolbarHanEn, CommandLook().button("汉英", "汉译英 (F12)", "hans-en"),
         direction(EngineCatalog::HansToEn), noComparison},
        {Cmd::ToolbarEnHan, CommandLook().button("英汉", "英译汉 (F10)", "en-hans"),
         direction(EngineCatalog::EnToHans), noComparison},
        {Cmd::ToolbarJaHan, CommandLook().button("日汉", "日译汉 (F11)", "ja-hans"),
         direction(EngineCatalog::JaToHans), noComparison},
        {Cmd::ExportTmx, CommandLook("导出 TMX(&T)..."),
         [](CChildFrame& f) {
             ExchangeActions::exportPairs(*f.m_pDocument, f.m_main, ExchangeActions::Format::Tmx);
         },
         hasPairs},
        {Cmd::ExportXliff, CommandLook("导出 XLIFF(&X)..."),
         [](CChildFrame& f) {
             ExchangeActions::exportPairs(*f.m_pDocument, f.m_main, ExchangeActions::Format::Xliff);
         },
         hasPairs},
        {Cmd::ImportTmx, CommandLook("导入 TMX 到记忆库(&I)..."),
         [](CChildFrame& f) { ExchangeActions::importTmx(*f.m_pDocument, f.m_main); }},
        {Cmd::ImportXliff, CommandLook("导入 XLIFF 译文(&L)..."),
         [](CChildFrame& f) { ExchangeActions::importXliff(*f.m_pDocument, f.m_main); }, hasPairs},
        {Cmd::OtherEngine, CommandLook().button("其他", "其他引擎", "other"),
         [](CChildFrame& f) {
             // Opens the button's menu in code, for when the command arrives through runCommand
             // and not by a press on the button. Without a button nothing happens.
             if (QToolButton* b = f.toolButton(Cmd::OtherEngine))
                 b->showMenu();
         },
         noComparison},
    });
    return table;
}

// Ids missing from this table are looked up among the pane's commands. CompareReading in the
// switch menu has no row here and gets its text this way.
const CommandLook* CChildFrame::commandLook(int id)
{
    const CommandLook* look = commands().look(id);
    return look ? look : CParlexView::commandLook(id);
}

bool CChildFrame::isCommandEnabled(int id, bool* checked) const
{
    // The row is looked up first because state() answers "disabled" for an unknown id, which would
    // hide the active pane's own answer.
    if (!commands().find(id))
        return activeView()->isCommandEnabled(id, checked);
    const CommandState state = commands().state(id, *this);
    // Callers that only want the enabled flag may pass null for checked.
    if (checked)
        *checked = state.checked;
    return state.enabled;
}

bool CChildFrame::runCommand(int id)
{
    // run() returns true for any id in the table, even when its rule forbids it now. F10 during a
    // comparison therefore stops here and is not offered to the active pane; only ids without a
    // row go on to it.
    return commands().run(id, *this) || activeView()->runCommand(id);
}

// Builds the menus first, since the button loop hangs them on their buttons, and finishes by
// adding the bar to m_pLayout, which must exist by then.
void CChildFrame::buildToolBar()
{
    // Registers the compiled-in resources before addCommandButton loads any picture from a
    // :/toolbar/ path.
    Q_INIT_RESOURCE(toolbar);
    m_pToolBar = new QToolBar(this);
    m_pToolBar->setObjectName(QStringLiteral("ChildToolBar"));
    m_pToolBar->setAccessibleName(tr("翻译工具栏"));
    m_pToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_pToolBar->setIconSize(QSize(40, 30));
    m_pToolBar->setMovable(false);

    m_pOtherMenu = new QMenu(this);
    addCommandItems(m_pOtherMenu, *this, {Cmd::EnToHant, Cmd::JaToHant, Cmd::HantToEn});
    m_pSwitchMenu = new QMenu(this);
    addCommandItems(m_pSwitchMenu, *this,
                    {Cmd::ReadOriginal, Cmd::ReadTranslation, Cmd::ReadInStep, kCommandSeparator,
                     Cmd::CompareReading});
    // The menus are built once, but their rules depend on the view mode and the comparison pane,
    // so every item is brought up to date just before its menu opens.
    for (QMenu* menu : {m_pOtherMenu, m_pSwitchMenu})
        connect(menu, &QMenu::aboutToShow, this,
                [this, menu] { refreshCommandItems(menu, *this); });

    // The casts give the braced list one element type, int, which the separator constant already
    // has.
    for (int id : {int(Cmd::ToolbarHanEn), int(Cmd::ToolbarEnHan), int(Cmd::ToolbarJaHan),
                   int(Cmd::OtherEngine), kCommandSeparator, int(Cmd::SwitchText)}) {
        if (id == kCommandSeparator) {
            m_pToolBar->addSeparator();
            continue;
        }
        // Dereferenced without a test, so an id added to this list must have a look in this table
        // or in the pane's.
        const CommandLook& look = *commandLook(id);
        QAction* action = createCommandAction(id, look, m_pToolBar);
        // Going through runCommand applies the enabling rule again at the click, so the action's
        // own enabled state need not be current.
        connect(action, &QAction::triggered, this, [this, id] { runCommand(id); });
        QToolButton* button = addCommandButton(m_pToolBar, action, look);
        // toolButton() finds the button by this name, so both places must build it alike.
        button->setObjectName(QStringLiteral("button%1").arg(id));
        if (id == Cmd::OtherEngine) {
            button->setMenu(m_pOtherMenu);
            // A press anywhere on the button opens the menu at once. SwitchText below is split
            // instead: its main part cycles the view and its arrow opens the menu.
            button->setPopupMode(QToolButton::InstantPopup);
        } else if (id == Cmd::SwitchText) {
            button->setMenu(m_pSwitchMenu);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
    // While the window is maximised its toolbar stands in for the main window's bars.
    m_pToolBar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_pToolBar, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (subWindow() && subWindow()->isMaximized())
            m_main.showBarsMenu(m_pToolBar->mapToGlobal(at));
    });
    m_pLayout->addWidget(m_pToolBar);
}

QToolButton* CChildFrame::toolButton(int command) const
{
    return m_pToolBar->findChild<QToolButton*>(QStringLiteral("button%1").arg(command));
}

// Runs a direction change from a menu, key or toolbar, showing the matching button pressed
// meanwhile. The document gets the new direction before ChangeEngine is called, and the old one
// back if that returns 0.
void CChildFrame::EngineCommand(int direction)
{
    // F10 arrives with EnToHans and so presses the ToolbarEnHan button. EnToHant maps to 0, and
    // since separators get no named button, "button0" is not found and the pointer is null.
    QToolButton* button = toolButton(directionButton(direction));
    if (button)
        button->setDown(true);
    const int previous = m_pDocument->direction();
    m_pDocument->setDirection(direction);
    if (ChangeEngine() == 0)
        m_pDocument->setDirection(previous);
    if (button)
        button->setDown(false);
}
