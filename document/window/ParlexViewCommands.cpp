// The commands a pane handles and its context menu.

#include "ChildFrame.h"
#include "CommandIds.h"
#include "CommandTable.h"
#include "ComparePane.h"
#include "ParlexView.h"

#include <QMenu>

const CCommandTable<CParlexView>& CParlexView::commands()
{
    using View = const CParlexView&;
    // Editing stays with the pane while the comparison covers it; copy and
    // select all then act on the comparison.
    const auto editable = [](View v) { return !v.comparisonShown() && !v.isReadOnly(); };
    // hasSelection looks at the pane's own cursor, not at the comparison that may cover it, so
    // entries that change text also test editable.
    const auto hasSelection = [](View v) { return v.textCursor().hasSelection(); };
    // Built on the first call only and shared by the panes, so the handlers take their pane as an
    // argument. The entries copy editable and hasSelection with [=], because those two locals end
    // with the call while the table lives on.
    static const CCommandTable<CParlexView> table({
        {Cmd::EditUndo, CommandLook("撤消(&U)\tCtrl+Z"), [](CParlexView& v) { v.OnEditUndo(); },
         [=](View v) { return CommandState(v.canUndo() && editable(v)); }},
        {Cmd::EditCut,
         CommandLook("剪切(&T)\tCtrl+X").button("剪切", "剪切被选对象，并将其置于剪贴板上", "cut"),
         [](CParlexView& v) { v.OnEditCut(); },
         [=](View v) { return CommandState(hasSelection(v) && editable(v)); }},
        {Cmd::EditCopy,
         CommandLook("复制(&C)\tCtrl+C").button("复制", "复制被选对象，并将其置于剪贴板上", "copy"),
         [](CParlexView& v) { v.OnEditCopy(); },
         [=](View v) {
             // With a comparison open, its selection decides; otherwise, or when the pane has no
             // frame, the pane's own selection does.
             const CComparePane* pane = v.m_pFrame ? v.m_pFrame->comparePane() : nullptr;
             return CommandState(pane ? pane->textCursor().hasSelection() : hasSelection(v));
         }},
        {Cmd::EditPaste, CommandLook("粘贴(&P)\tCtrl+V").button("粘贴", "插入剪贴板内容", "paste"),
         [](CParlexView& v) { v.OnEditPaste(); },
         [](View v) { return CommandState(v.canPaste() && !v.comparisonShown()); }},
        {Cmd::EditSelectAll, CommandLook("全选(&L)\tCtrl+A"),
         [](CParlexView& v) { v.OnEditSelectAll(); },
         [](View v) {
             // Select all follows the same choice as copy, but asks for text rather than a
             // selection: an empty document leaves nothing to select.
             const CComparePane* pane = v.m_pFrame ? v.m_pFrame->comparePane() : nullptr;
             return CommandState(pane ? !pane->document()->isEmpty() : v.hasText());
         }},
        {Cmd::EditClear, CommandLook(), [](CParlexView& v) { v.OnEditClear(); },
         [=](View v) { return CommandState(hasSelection(v) && editable(v)); }},
        {Cmd::CompareReading,
         CommandLook("对照阅读(&R)\tF6")
             .shortcut(Qt::Key_F6)
             .button("对照", "对照阅读 (F6)", "compare")
             .toggle(),
         [](CParlexView& v) { v.m_pFrame->ToggleComparison(0); },
         [](View v) {
             // The handler uses m_pFrame without a test, so this state has to be disabled when
             // there is no frame. The second value is the toggle's check mark, set while the
             // comparison is shown.
             return CommandState(v.m_pFrame && v.m_pFrame->canCompare(), v.comparisonShown());
         }},
        {Cmd::CloseCompare, CommandLook("关闭对照视图\tESC"),
         [](CParlexView& v) { v.m_pFrame->ToggleComparison(0); },
         [](View v) { return CommandState(v.comparisonShown()); }},
        {Cmd::TranslateCurrentContext, CommandLook("翻译当前句子(&P)\tF9"),
         [](CParlexView& v) { v.m_pFrame->TranslateCurrentSentence(); },
         [](View v) { return CommandState(v.m_pFrame && v.m_pFrame->canTranslateCurrent(&v)); }},
        {Cmd::AddToUserDictionary, CommandLook("加入用户词典(&D)..."),
         [](CParlexView& v) { v.m_pFrame->AddSelectionToUserDictionary(&v); },
         [=](View v) {
             // trimmed() makes a selection of nothing but blanks or line breaks count as empty:
             // two selected spaces leave the command disabled.
             return CommandState(v.m_pFrame && !v.comparisonShown() &&
                                 !v.textCursor().selectedText().trimmed().isEmpty());
         }},
    });
    return table;
}

// Needs no pane, since a command's texts and shortcut are the same for each of them.
const CommandLook* CParlexView::commandLook(int id)
{
    return commands().look(id);
}

// The state is worked out for this pane at the time of the call. checked is written only when the
// caller passes a pointer.
bool CParlexView::isCommandEnabled(int id, bool* checked) const
{
    const CommandState state = commands().state(id, *this);
    if (checked)
        *checked = state.checked;
    return state.enabled;
}

bool CParlexView::runCommand(int id)
{
    return commands().run(id, *this);
}

void CParlexView::showContextMenu(const QPoint& globalPos)
{
    // A menu left from an earlier right click goes first; deleting null does nothing. Later the
    // menu deletes itself on closing, and the QPointer then turns null by itself.
    delete m_pContextMenu;
    m_pContextMenu = new QMenu(this);
    m_pContextMenu->setAttribute(Qt::WA_DeleteOnClose);
    addCommandItems(m_pContextMenu, *this,
                    {Cmd::EditUndo, kCommandSeparator, Cmd::EditCut, Cmd::EditCopy, Cmd::EditPaste,
                     kCommandSeparator, Cmd::EditSelectAll, kCommandSeparator,
                     Cmd::TranslateCurrentContext, Cmd::CompareReading, kCommandSeparator,
                     Cmd::AddToUserDictionary});
    // Refreshed before the menu opens, so that the items match the present selection and
    // clipboard.
    refreshCommandItems(m_pContextMenu, *this);
    m_bInContextMenu = true;
    viewport()->setCursor(Qt::ArrowCursor);
    // popup() returns while the menu is still open, so the flag and the cursor can only be put
    // back when it hides.
    connect(m_pContextMenu, &QMenu::aboutToHide, this, [this] {
        m_bInContextMenu = false;
        viewport()->setCursor(Qt::IBeamCursor);
    });
    m_pContextMenu->popup(globalPos);
}
