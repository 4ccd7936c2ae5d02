#pragma once
// The read-only comparison pane: each original sentence followed by its
// translation, in two colours. Its context menu offers copy, select all and
// closing the pane.

#include "ComparisonText.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>

class CChildFrame;

class CComparePane : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit CComparePane(CChildFrame* frame);

    void fill(const QList<ComparisonPiece>& pieces, const QColor& original,
              const QColor& translation);
    QMenu* contextMenu() const { return m_pContextMenu; }
    void showContextMenu(const QPoint& globalPos);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CChildFrame* m_pFrame;
    // Cleared by Qt when the menu goes, also while this pane is being destroyed.
    QPointer<QMenu> m_pContextMenu;
};
