/*
 * Splits the window between the original and the translation, with a handle that can be dragged
 * only while both are shown. In the other modes one pane takes the full width and the handle is
 * painted as a plain bar. relayout() sets the widths on resizing and showing; setViewMode() only
 * stores the mode and refreshes the handles, so the widths change at the next relayout.
 */
#include "LockedSplitter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSplitterHandle>
#include <QTimer>
#include <algorithm>

namespace {

class LockedHandle : public QSplitterHandle
{
public:
    LockedHandle(CLockedSplitter* parent)
        : QSplitterHandle(Qt::Horizontal, parent), m_pSplitter(parent)
    {
    }

    void updateCursor()
    {
        setCursor(m_pSplitter->viewMode() == ViewMode::Both ? Qt::SplitHCursor : Qt::ArrowCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        if (m_pSplitter->viewMode() == ViewMode::Both)
            QSplitterHandle::mousePressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (!(e->buttons() & Qt::LeftButton) || m_pSplitter->viewMode() != ViewMode::Both)
            return;
        // Measured in the splitter's coordinates, because the handle itself moves during the drag.
        const int x = m_pSplitter->mapFromGlobal(e->globalPosition().toPoint()).x();
        const int pos = m_pSplitter->allowedDragPosition(x);
        if (pos >= 0)
            moveSplitter(pos);
    }
    void paintEvent(QPaintEvent* e) override
    {
        if (m_pSplitter->viewMode() == ViewMode::Both) {
            QSplitterHandle::paintEvent(e);
            return;
        }
        QPainter painter(this);
        painter.fillRect(rect(), m_pSplitter->barColour());
    }

private:
    CLockedSplitter* m_pSplitter;
};

} // namespace

CLockedSplitter::CLockedSplitter(QWidget* parent) : QSplitter(Qt::Horizontal, parent)
{
    setChildrenCollapsible(true);
    setOpaqueResize(true);
}

void CLockedSplitter::resizeEvent(QResizeEvent* event)
{
    // Read before the base class spreads the new width over both panes; afterwards the old left
    // width would be lost.
    const int left = leftWidth();
    QSplitter::resizeEvent(event);
    // A new window is sized and shown more than once as it opens (at its
    // default size, then maximised); only the size it settles at counts.
    if (!m_bLaidOut) {
        relayout(true);
        return;
    }
    if (m_nViewMode == ViewMode::Both && count() == 2)
        setSizes({left, std::max(width() - left - handleWidth(), 0)});
    relayout(false);
}

void CLockedSplitter::showEvent(QShowEvent* event)
{
    QSplitter::showEvent(event);
    if (m_bLaidOut)
        return;
    relayout(true);
    if (!m_bSettling) {
        // Several show events may come before the timer fires; the flag lets only the first start
        // it. The zero delay lets the pending resizing finish, and then the panes are halved one
        // last time.
        m_bSettling = true;
        QTimer::singleShot(0, this, [this] {
            m_bLaidOut = true;
            relayout(true);
        });
    }
}

int CLockedSplitter::leftWidth() const
{
    const QList<int> s = sizes();
    return s.isEmpty() ? 0 : s.first();
}

void CLockedSplitter::relayout(bool reset)
{
    if (count() != 2)
        return;
    const int w = std::max(width() - handleWidth(), 0);
    int left = 0;
    switch (m_nViewMode) {
    case ViewMode::Original:
        left = w;
        break;
    case ViewMode::Translation:
        left = 0;
        break;
    default:
        // A reset with w at 1000 gives 490 on the left and 510 on the right.
        left = reset ? w / 2 - 10 : leftWidth();
        // The right pane gets its minimum first and the left keeps what remains, down to 0 in a
        // very narrow window.
        if (w - left < kMinPane)
            left = w - kMinPane;
        left = std::max(left, 0);
        break;
    }
    setSizes({left, w - left});
}

QSplitterHandle* CLockedSplitter::createHandle()
{
    return new LockedHandle(this);
}

void CLockedSplitter::setViewMode(ViewMode mode)
{
    m_nViewMode = mode;
    // Handle 0 is Qt's hidden one, so the visible handles start at 1. The cast relies on
    // createHandle making only LockedHandle objects.
    for (int i = 1; i < count(); ++i) {
        if (auto* h = static_cast<LockedHandle*>(handle(i))) {
            h->updateCursor();
            h->update();
        }
    }
}

void CLockedSplitter::setBarColours(const QColor& original, const QColor& translation)
{
    m_crOriginal = original;
    m_crTranslation = translation;
    for (int i = 1; i < count(); ++i)
        handle(i)->update();
}

QColor CLockedSplitter::barColour() const
{
    return m_nViewMode == ViewMode::Translation ? m_crTranslation : m_crOriginal;
}

int CLockedSplitter::allowedDragPosition(int x) const
{
    if (m_nViewMode != ViewMode::Both)
        return -1;
    // Below two minimum widths no position suits both panes, and std::clamp needs its lower bound
    // not to exceed the upper.
    if (width() < 2 * kMinPane)
        return -1;
    return std::clamp(x, kMinPane, width() - kMinPane);
}
