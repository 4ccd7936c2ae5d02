#pragma once
// The document window's splitter: dragging is allowed only while both panes
// are shown, and then each pane keeps at least 160 pixels; a collapsed bar is
// painted in the background of the pane that fills the window.

#include "ViewMode.h"

#include <QSplitter>

class CLockedSplitter : public QSplitter
{
    Q_OBJECT

public:
    static constexpr int kMinPane = 160;

    explicit CLockedSplitter(QWidget* parent = nullptr);

    ViewMode viewMode() const { return m_nViewMode; }
    void setViewMode(ViewMode mode);
    void setBarColours(const QColor& original, const QColor& translation);
    QColor barColour() const;
    // Where a drag to x may put the bar, or -1 when no drag is allowed.
    int allowedDragPosition(int x) const;
    // Lays the two panes out for the mode: the original alone, the
    // translation alone, or both, split in the middle when reset, else
    // keeping the left width as long as the right pane keeps 160 pixels.
    void relayout(bool reset);
    int leftWidth() const;

protected:
    QSplitterHandle* createHandle() override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    ViewMode m_nViewMode = ViewMode::Both;
    bool m_bLaidOut = false;
    bool m_bSettling = false;
    QColor m_crOriginal;
    QColor m_crTranslation;
};
