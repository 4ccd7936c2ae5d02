/*
 * Shows comparison pieces as read-only coloured text. fill() writes them, and each context menu
 * request builds a fresh menu whose commands run on the frame's original view, not on this widget.
 * That view's m_bInContextMenu stays set while the menu is open.
 */
#include "ComparePane.h"

#include "ChildFrame.h"
#include "CommandIds.h"
#include "CommandTable.h"
#include "ParlexView.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QTextCursor>

CComparePane::CComparePane(CChildFrame* frame) : QPlainTextEdit(frame), m_pFrame(frame)
{
    setReadOnly(true);
    setAccessibleName(tr("对照"));
    setFrameShape(QFrame::StyledPanel);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Must follow setReadOnly, which sets interaction flags of its own; this adds selecting by
    // keyboard.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    document()->setUndoRedoEnabled(false);
}

void CComparePane::fill(const QList<ComparisonPiece>& pieces, const QColor& original,
                        const QColor& translation)
{
    QTextCharFormat orgFormat;
    orgFormat.setForeground(original);
    QTextCharFormat transFormat;
    transFormat.setForeground(translation);
    QTextCursor c(document());
    // One edit block makes the document lay itself out once, not after every piece.
    c.beginEditBlock();
    for (const ComparisonPiece& piece : pieces)
        c.insertText(piece.text, piece.original ? orgFormat : transFormat);
    c.endEditBlock();
    QTextCursor start(document());
    setTextCursor(start);
}

void CComparePane::contextMenuEvent(QContextMenuEvent* e)
{
    showContextMenu(e->globalPos());
    e->accept();
}

void CComparePane::showContextMenu(const QPoint& globalPos)
{
    // The old menu may already have deleted itself on closing; the QPointer is then null and
    // delete does nothing.
    delete m_pContextMenu;
    m_pContextMenu = new QMenu(this);
    m_pContextMenu->setAttribute(Qt::WA_DeleteOnClose);
    // The original pane's commands act on the comparison while it is shown.
    CParlexView* owner = m_pFrame->originalView();
    addCommandItems(m_pContextMenu, *owner,
                    {Cmd::EditCopy, Cmd::EditSelectAll, kCommandSeparator, Cmd::CloseCompare});
    refreshCommandItems(m_pContextMenu, *owner);
    owner->m_bInContextMenu = true;
    // popup() returns at once, so the flag can only be cleared when the menu hides.
    connect(m_pContextMenu, &QMenu::aboutToHide, owner,
            [owner] { owner->m_bInContextMenu = false; });
    m_pContextMenu->popup(globalPos);
}
