#include "ComparePane.h"

#include "ChildFrame.h"
#include "CommandIds.h"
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
    delete m_pContextMenu;
    m_pContextMenu = new QMenu(this);
    m_pContextMenu->setAttribute(Qt::WA_DeleteOnClose);
    CParlexView* owner = m_pFrame->originalView();
    QAction* copyAction =
        m_pContextMenu->addAction(tr("复制(&C)\tCtrl+C"), this, &QPlainTextEdit::copy);
    copyAction->setEnabled(textCursor().hasSelection());
    QAction* all =
        m_pContextMenu->addAction(tr("全选(&L)\tCtrl+A"), this, &QPlainTextEdit::selectAll);
    all->setEnabled(!document()->isEmpty());
    m_pContextMenu->addSeparator();
    m_pContextMenu->addAction(tr("关闭对照视图\tESC"), m_pFrame,
                              [frame = m_pFrame] { frame->runCommand(Cmd::CloseCompare); });
    owner->m_bInContextMenu = true;
    connect(m_pContextMenu, &QMenu::aboutToHide, owner,
            [owner] { owner->m_bInContextMenu = false; });
    connect(m_pContextMenu, &QObject::destroyed, this, [this] { m_pContextMenu = nullptr; });
    m_pContextMenu->popup(globalPos);
}
