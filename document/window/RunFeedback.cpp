#include "RunFeedback.h"

#include "DocText.h"
#include "FailedSentence.h"
#include "IPrompts.h"
#include "ParlexView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QProgressBar>
#include <QWidget>
#include <QWindow>

CRunFeedback::CRunFeedback(Kind kind, CParlexView* original, CParlexView* translation,
                           QProgressBar* progress, IPrompts& prompts, QWidget* mainWindow)
    : m_kind(kind), m_pOriginal(original), m_pTranslation(translation), m_pProgress(progress),
      m_prompts(prompts), m_pMainWindow(mainWindow)
{
    m_clock.start();
    if (m_kind == Kind::WholeText) {
        QCoreApplication::instance()->installEventFilter(this);
        // The scroll bar that appears once the translation outgrows the pane
        // would narrow it and lay out again everything gathered so far.
        m_scrollPolicy = m_pTranslation->verticalScrollBarPolicy();
        m_pTranslation->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
}

CRunFeedback::~CRunFeedback()
{
    if (m_kind == Kind::WholeText) {
        QCoreApplication::instance()->removeEventFilter(this);
        m_pTranslation->setVerticalScrollBarPolicy(m_scrollPolicy);
    }
}

bool CRunFeedback::belongsToMainWindow(QObject* object) const
{
    if (!m_pMainWindow)
        return false;
    // The same click can reach the filter for a native window or for a widget in it, so both are
    // recognised.
    if (auto* widget = qobject_cast<QWidget*>(object))
        return widget->window() == m_pMainWindow;
    if (auto* window = qobject_cast<QWindow*>(object))
        return window == m_pMainWindow->windowHandle();
    return false;
}

bool CRunFeedback::eventFilter(QObject* watched, QEvent* event)
{
    // While a question is open input has to pass, or nobody could answer it.
    if (m_bInPrompt)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
        // m_bClicked folds several clicks into one question. A click in another window is
        // swallowed as well, but asks nothing.
        if (belongsToMainWindow(watched) && !m_bClicked) {
            m_bClicked = true;
            // Asked from the event loop, wherever the run is waiting.
            QMetaObject::invokeMethod(this, &CRunFeedback::askAfterClick, Qt::QueuedConnection);
        }
        return true;
    case QEvent::MouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    // Painting, timers and the rest pass, so the windows keep redrawing during the run.
    default:
        return false;
    }
}

bool CRunFeedback::ask(const QString& text)
{
    // Set before the prompt opens, because eventFilter() tests it for the prompt's own events.
    m_bInPrompt = true;
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    const bool yes = m_prompts.askYesNo(text);
    QGuiApplication::restoreOverrideCursor();
    m_bInPrompt = false;
    return yes;
}

// Whole lines always go in; the unfinished line after them goes in only while the pane's last line
// stays within kLongLineUnits, as adding to a long paragraph lays all of it out again. With
// "ab\ncde" pending, m_nPendingLines is 3 and open is 3, so lineAfter is 3 whatever the pane's
// last line held. Without a break, "cde" after a line of 10 gives 13. all overrides the limit.
void CRunFeedback::insertPending(bool all)
{
    const qsizetype open = m_strPending.size() - m_nPendingLines;
    const qsizetype lineAfter = (m_nPendingLines > 0 ? 0 : m_nPaneLineUnits) + open;
    const qsizetype take =
        all || lineAfter <= kLongLineUnits ? m_strPending.size() : m_nPendingLines;
    if (take == 0)
        return;
    m_pTranslation->appendText(m_strPending.left(take));
    // If only whole lines went in, the text now ends in a break and the pane's last line is empty.
    m_nPaneLineUnits = take > m_nPendingLines ? lineAfter : 0;
    if (take < m_strPending.size())
        m_strPending.remove(0, take);
    else
        m_strPending.clear();
    m_nPendingLines = 0;
}

void CRunFeedback::flush()
{
    const qint64 now = m_clock.elapsed();
    if (now >= m_nNextShow) {
        // A turn before the change as well as after it: a click then waits
        // for the longer of the work and the change, never for both.
        QCoreApplication::processEvents();
        insertPending(false);
        // The translation pane keeps its newest sentence in view as the original keeps its current
        // one.
        if (m_kind == Kind::WholeText)
            m_pTranslation->showEnd();
        if (m_pProgress)
            m_pProgress->setValue(m_nProgress);
        if (m_kind == Kind::WholeText && m_nSentenceStart >= 0 && now >= m_nNextHighlight) {
            // A highlight that turns out dear comes less often.
            m_pOriginal->setSelection(m_nSentenceStart, m_nSentenceStart + m_nSentenceLength);
            m_nNextHighlight = m_clock.elapsed() + 3 * (m_clock.elapsed() - now);
        }
        m_nNextShow = now + kShowIntervalMs;
    }
    // One turn paints all of it; a turn without changes paints nothing.
    QCoreApplication::processEvents();
    m_nNextFlush = m_clock.elapsed() + kIntervalMs;
}

// Reached both from the queued call and from continueRun(); whichever comes first clears
// m_bClicked and the other finds nothing to ask. After a "no", waiting events are handled, and a
// new click among them asks again.
void CRunFeedback::askAfterClick()
{
    if (m_bInPrompt || m_bCancelled)
        return;
    while (m_bClicked) {
        m_bClicked = false;
        if (ask(tr("要中止翻译吗？"))) {
            m_bCancelled = true;
            if (m_interrupt)
                m_interrupt();
            return;
        }
        QCoreApplication::processEvents();
    }
}

bool CRunFeedback::askStopSilentEngine(const QString& question)
{
    return ask(question);
}

bool CRunFeedback::continueRun()
{
    if (m_kind != Kind::WholeText)
        return true;
    if (m_clock.elapsed() >= m_nNextFlush)
        flush();
    // Catches a click whose queued call hasn't run yet, so that the run doesn't start another
    // piece first.
    askAfterClick();
    return !m_bCancelled;
}

bool CRunFeedback::acceptLongSentence(int units)
{
    return ask(tr("句子过长，该句长度为 %1 字。\n还要继续翻译吗？").arg(units));
}

bool CRunFeedback::skipFailedSentence(int position, QStringView sentence,
                                      std::u16string_view reason)
{
    const int line = m_pOriginal->content()->positions().locate(position).line + 1;
    return ask(failedSentenceQuestion(int(sentence.size()), line, sentence, reason));
}

// Only noted here; flush() highlights the latest one, so short sentences between two flushes may
// never be highlighted.
void CRunFeedback::sentenceStarted(int p, int m)
{
    m_nSentenceStart = p;
    m_nSentenceLength = m;
}

void CRunFeedback::appendTranslation(const QString& text)
{
    const qsizetype lastBreak = text.lastIndexOf(u'\n');
    // Counts the pending text up to and including its last break, so it has to come before the
    // append. With "ab" pending, "c\nde" gives 2 + 1 + 1 = 4, the length of "abc\n".
    if (lastBreak >= 0)
        m_nPendingLines = m_strPending.size() + lastBreak + 1;
    m_strPending += text;
}

void CRunFeedback::progress(int value)
{
    m_nProgress = value;
    if (m_kind != Kind::Selection || m_clock.elapsed() < m_nNextFlush)
        return;
    if (m_pProgress)
        m_pProgress->setValue(value);
    // The window paints and its timers run; input waits for the end of the run.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_nNextFlush = m_clock.elapsed() + kIntervalMs;
}

void CRunFeedback::finish()
{
    // As in flush(): the last piece of work and the held text's insertion are two pauses, not one.
    if (m_kind == Kind::WholeText)
        QCoreApplication::processEvents();
    insertPending(true);
    if (m_pProgress)
        m_pProgress->setValue(m_nProgress);
    // A held paragraph is laid out when it is painted: a turn of its own,
    // apart from the insertion and from the bookkeeping after the run.
    if (m_kind == Kind::WholeText)
        QCoreApplication::processEvents();
}
