#pragma once
// The read-only comparison pane: each original sentence followed by its
// translation, in two colours. It follows its document: a change of either
// text or table, made in any window, shows here soon after, and only the
// pieces that changed are put in again. Its context menu offers copy, select
// all and closing the pane.

#include "ComparisonText.h"
#include "DocText.h"

#include <QColor>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <vector>

class CChildFrame;

class CComparePane : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit CComparePane(CChildFrame* frame);

    // Shows the document's texts and tables in these colours.
    void fill(const QColor& original, const QColor& translation);
    // Brings the pane up to date now; changes otherwise show a little later.
    void refresh();
    QMenu* contextMenu() const { return m_pContextMenu; }
    void showContextMenu(const QPoint& globalPos);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CChildFrame* m_pFrame;
    // Cleared by Qt when the menu goes, also while this pane is being destroyed.
    QPointer<QMenu> m_pContextMenu;
    QColor m_crOriginal;
    QColor m_crTranslation;
    QList<ComparisonPiece> m_pieces;
    std::vector<int> m_starts; // where each piece starts in the pane, and its end last
    QTimer m_refreshTimer;
    // Edits keep the tables' sizes: only the pieces of entries [first, last]
    // can differ, unless the whole has to be compared again.
    bool m_bWholeDue = false;
    int m_nDueFirst = 0;
    int m_nDueLast = -1;

    QList<ComparisonPiece> currentPieces() const;
    void scheduleRefresh();
    void scheduleWhole();
    void noteEdit(const CDocText* text, const CDocText::Edit& edit);
    // Pieces [first, oldEnd) of the pane give way to pieces, with the ones
    // that stay the same at either end left alone.
    void replacePieces(int first, int oldEnd, const QList<ComparisonPiece>& pieces);
};
