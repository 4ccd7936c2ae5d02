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
#include <functional>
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
    QMimeData* createMimeDataFromSelection() const override;

private:
    CChildFrame* m_pFrame;
    // Cleared by Qt when the menu goes, also while this pane is being destroyed.
    QPointer<QMenu> m_pContextMenu;
    QColor m_crOriginal;
    QColor m_crTranslation;
    // A hash of each piece shown, to tell which ones a refresh has to put in
    // again without keeping a second copy of the text.
    std::vector<std::size_t> m_hashes;
    std::vector<int> m_starts; // where each piece starts in the pane, and its end last
    QTimer m_refreshTimer;
    // Edits keep the tables' sizes: only the pieces of entries [first, last]
    // can differ, unless the whole has to be compared again.
    bool m_bWholeDue = false;
    int m_nDueFirst = 0;
    int m_nDueLast = -1;

    using PieceSink = std::function<void(int, const ComparisonPiece&)>;
    // Hands the new pieces in order to a sink, each with its index.
    using PieceWalk = std::function<void(const PieceSink&)>;

    void refreshWhole();
    void scheduleRefresh();
    void scheduleWhole();
    void noteEdit(const CDocText* text, const CDocText::Edit& edit);
    // Pieces [first, oldEnd) of the pane give way to the pieces walk hands
    // out. With their hashes given, the ones that stay the same at either end
    // are left alone; without, all are put in.
    void replacePieces(int first, int oldEnd, const std::vector<std::size_t>* hashes,
                       const PieceWalk& walk);
};
