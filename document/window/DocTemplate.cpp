/*
 * Builds document windows inside the main window's MDI area and decides how they are shown. New,
 * opened and further windows all go through createFrame and then showFrame, which carries the last
 * show state from one window to the next. No list of windows is kept here: frames() walks the MDI
 * area's subwindows, so a window that is gone drops out by itself.
 */
#include "DocTemplate.h"

#include "ChildFrame.h"
#include "MainFrameLink.h"
#include "ParlexDoc.h"
#include "ParlexView.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

CDocTemplate::CDocTemplate(IMainFrameLink& main, QObject* parent) : QObject(parent), m_main(main) {}

CChildFrame* CDocTemplate::createFrame(CParlexDoc* document)
{
    const bool created = !document;
    if (created)
        document = new CParlexDoc(m_main);
    auto* frame = new CChildFrame(document, m_main);
    QMdiSubWindow* sub = m_main.mdiArea()->addSubWindow(frame);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setMinimumSize(320, 120);
    if (created)
        Q_EMIT documentCreated(document);
    return frame;
}

void CDocTemplate::showFrame(CChildFrame* frame)
{
    QMdiSubWindow* sub = frame->subWindow();
    // The frame is already in this list, so a size of 1 means it stands alone. A lone window is
    // maximized even when the last state was Normal, and Maximized is then remembered for the next
    // one.
    const bool only = m_main.mdiArea()->subWindowList().size() <= 1;
    if (m_nLastChildShowCmd == ChildShow::Normal && !only) {
        sub->showNormal();
    } else {
        sub->showMaximized();
        m_nLastChildShowCmd = ChildShow::Maximized;
    }
    m_main.mdiArea()->setActiveSubWindow(sub);
    frame->originalView()->setFocus();
}

CChildFrame* CDocTemplate::newDocument()
{
    CChildFrame* frame = createFrame();
    frame->document()->setTitle(QStringLiteral("Parlex%1").arg(++m_nUntitled));
    showFrame(frame);
    return frame;
}

CChildFrame* CDocTemplate::openDocument(const QString& path)
{
    // Made absolute only; symbolic links are not resolved. The comparison below is plain text
    // against the open documents' paths.
    const QString canonical = QFileInfo(path).absoluteFilePath();
    for (CChildFrame* frame : frames()) {
        if (frame->document()->pathName() == canonical) {
            showFrame(frame);
            return frame;
        }
    }
    CChildFrame* frame = createFrame();
    bool shown = false;
    const auto show = [this, frame, &shown] {
        showFrame(frame);
        shown = true;
    };
    if (!frame->document()->OnOpenDocument(canonical, show)) {
        // Nothing was shown yet: the new window goes without any question.
        frame->originalView()->setModified(false);
        frame->translationView()->setModified(false);
        // The frame is a child of its subwindow and is destroyed with it.
        delete frame->subWindow();
        return nullptr;
    }
    frame->document()->setPathName(canonical);
    // Still false when the encoding question was cancelled: OnOpenDocument then returns true after
    // queuing a close request for this window.
    if (!shown)
        showFrame(frame);
    return frame;
}

CChildFrame* CDocTemplate::newWindow(CChildFrame* frame)
{
    if (!frame)
        return nullptr;
    CChildFrame* window = createFrame(frame->document());
    showFrame(window);
    return window;
}

QList<CChildFrame*> CDocTemplate::frames() const
{
    QList<CChildFrame*> list;
    for (QMdiSubWindow* sub : m_main.mdiArea()->subWindowList())
        if (auto* frame = qobject_cast<CChildFrame*>(sub->widget()))
            list.append(frame);
    return list;
}

CChildFrame* CDocTemplate::activeFrame() const
{
    QMdiSubWindow* sub = m_main.mdiArea()->activeSubWindow();
    if (!sub) {
        // With no active subwindow, the most recently activated one, last in this order, stands
        // in.
        const QList<QMdiSubWindow*> all =
            m_main.mdiArea()->subWindowList(QMdiArea::ActivationHistoryOrder);
        if (!all.isEmpty())
            sub = all.last();
    }
    return sub ? qobject_cast<CChildFrame*>(sub->widget()) : nullptr;
}
