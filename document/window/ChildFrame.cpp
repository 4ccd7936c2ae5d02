/*
 * Holds one window on a document: two panes side by side, an optional comparison pane in their
 * place, and the translation runs that fill them. A run marks the main frame busy, prepares an
 * engine, locks the panes of the document's windows, lets the walker produce text and sentence
 * tables, and then unlocks and synchronizes. The two tables are matched by index: entry k of one
 * belongs to entry k of the other, and highlighting and selection sync rest on that. Table
 * positions count bytes of the pane text, so text and tables must change together. A non-null
 * m_pComparePane blocks new runs and is closed before the view changes.
 */
#include "ChildFrame.h"

#include "ComparePane.h"
#include "EnginePreparation.h"
#include "IPrompts.h"
#include "LockedSplitter.h"
#include "MainFrameLink.h"
#include "PaneFont.h"
#include "ParlexDoc.h"
#include "ParlexView.h"
#include "PrintJob.h"
#include "RetranslationPlan.h"
#include "RunFeedback.h"
#include "SentenceTable.h"
#include "TransEngine.h"
#include "TranslationWalker.h"
#include "UserWordDirection.h"
#include "WaitCursor.h"

#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The mark of the caret's sentence: the pane's background with a little of the
// colour that the comparison gives the same text.
QColor HighlightColour(const QColor& background, const QColor& ink)
{
    // The share of ink in each channel: a background of 1.0 under an ink of 0.0 gives 0.86, and
    // equal values stay as they are.
    constexpr float kInk = 0.14f;
    return QColor::fromRgbF(background.redF() * (1 - kInk) + ink.redF() * kInk,
                            background.greenF() * (1 - kInk) + ink.greenF() * kInk,
                            background.blueF() * (1 - kInk) + ink.blueF() * kInk);
}

// The main frame refuses to close, and its commands wait, from the first
// wait for an engine to the end of the run: every wait turns the event loop,
// and a close let through then would take the run's window with it.
class CBusyRun
{
public:
    // Remembers whether the frame was busy before, so guards can nest: the one in
    // RunFullTranslation finds the flag set by its caller and leaves it set when it ends. Only the
    // guard that set the flag clears it.
    explicit CBusyRun(IMainFrameLink& main) : m_main(main), m_bWasBusy(main.isBusy())
    {
        if (!m_bWasBusy)
            m_main.setBusy(true);
    }
    ~CBusyRun()
    {
        if (!m_bWasBusy)
            m_main.setBusy(false);
    }
    CBusyRun(const CBusyRun&) = delete;
    CBusyRun& operator=(const CBusyRun&) = delete;

private:
    IMainFrameLink& m_main;
    bool m_bWasBusy;
};

} // namespace

CChildFrame::CChildFrame(CParlexDoc* document, IMainFrameLink& main, QWidget* parent)
    : QWidget(parent), m_pDocument(document), m_main(main)
{
    if (!m_pDocument->parent())
        m_pDocument->setParent(this);
    m_pLayout = new QVBoxLayout(this);
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->setSpacing(0);
    buildToolBar();

    m_pSplitter = new CLockedSplitter(this);
    m_pOriginal = new CParlexView(m_pSplitter);
    m_pTranslation = new CParlexView(m_pSplitter);
    m_pOriginal->setAccessibleName(tr("原文"));
    m_pTranslation->setAccessibleName(tr("译文"));
    // A further window on a document leaves its unsaved changes marked.
    const bool originalModified = document->originalText()->isModified();
    const bool translationModified = document->translationText()->isModified();
    m_pOriginal->setContent(document->originalText());
    m_pTranslation->setContent(document->translationText());
    for (CParlexView* view : {m_pOriginal, m_pTranslation}) {
        view->setFrame(this);
        view->SetTextSize(main.display().fontSize);
        view->installEventFilter(this);
    }
    m_pOriginal->setModified(originalModified);
    m_pTranslation->setModified(translationModified);
    m_pSplitter->addWidget(m_pOriginal);
    connect(document, &CParlexDoc::translationStateChanged, this, &CChildFrame::updatePaneScripts);
    connect(document, &CParlexDoc::textFormatChanged, this, &CChildFrame::updatePaneScripts);
    m_pSplitter->addWidget(m_pTranslation);
    m_pLayout->addWidget(m_pSplitter, 1);
    applyDisplay(0x0F);
    m_pLastActive = m_pOriginal;
    setFocusProxy(m_pOriginal);
    setMinimumSize(320, 120);
    m_pDocument->addFrame(this);
    // A run in any window on the document makes the partner positions of every window stale.
    connect(m_pDocument, &CParlexDoc::translationStateChanged, this, [this] {
        for (CParlexView* view : {m_pOriginal, m_pTranslation}) {
            view->m_nSyncStart = -1;
            view->m_nSyncEnd = -1;
        }
    });
}

CChildFrame::~CChildFrame()
{
    // The document walks its list of frames to lock panes and to decide about closing, so a window
    // has to leave the list before it is gone.
    m_pDocument->removeFrame(this);
}

bool CChildFrame::translationComplete() const
{
    return m_pDocument->translationComplete();
}

const QTextDocument* CChildFrame::paneDocument(int pane) const
{
    return (pane == 0 ? m_pOriginal : m_pTranslation)->document();
}

const QTextDocument* CChildFrame::comparisonDocument() const
{
    return m_pComparePane ? m_pComparePane->document() : nullptr;
}

void CChildFrame::toggleHiddenComparison()
{
    // Flag 2 within 3 builds the pane out of sight. With a pane present the call closes it,
    // whatever the flags are.
    ToggleComparison(m_pComparePane ? 0 : 3);
}

PrintJob& CChildFrame::printJob()
{
    // Made on first use and kept, so the print option and printer settings last as long as the
    // window.
    if (!m_pPrintJob)
        m_pPrintJob = std::make_unique<PrintJob>(*this, m_main.prompts(), m_main.mainWindow());
    return *m_pPrintJob;
}

void CChildFrame::OnProgressMessage(int done)
{
    m_main.mainWindow()->setWindowTitle(tr("已完成%1").arg(done));
}

CParlexView* CChildFrame::partnerOf(const CParlexView* view) const
{
    return view == m_pOriginal ? m_pTranslation : m_pOriginal;
}

CParlexView* CChildFrame::activeView() const
{
    return m_pLastActive ? m_pLastActive : m_pOriginal;
}

QMdiSubWindow* CChildFrame::subWindow() const
{
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

void CChildFrame::requestClose()
{
    // A QMdiSubWindow asks its inner widget to close before it goes, so closeEvent can still
    // refuse.
    if (QMdiSubWindow* sub = subWindow())
        sub->close();
    else
        close();
}

bool CChildFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Only notes which pane was used last and passes the event on; activeView and the document's
    // active frame follow from it.
    if (event->type() == QEvent::FocusIn && (watched == m_pOriginal || watched == m_pTranslation)) {
        m_pLastActive = static_cast<CParlexView*>(watched);
        m_pDocument->setActiveFrame(this);
    }
    // Escape closes the comparison from whichever of the watched panes has the focus. The key is
    // swallowed so that the pane does not handle it as well.
    if (event->type() == QEvent::KeyPress && m_pComparePane &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        ToggleComparison(0);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CChildFrame::closeComparisonIfShown()
{
    if (m_pComparePane)
        ToggleComparison(0);
}

void CChildFrame::ShowOriginal()
{
    closeComparisonIfShown();
    // The mode is set before keepFocusInSight, which reads it through paneInSight to find out
    // which pane is now hidden. The other two view commands keep the same order.
    m_nViewMode = ViewMode::Original;
    m_pSplitter->setViewMode(ViewMode::Original);
    m_pSplitter->relayout(true);
    keepFocusInSight();
}

void CChildFrame::ShowTranslation()
{
    closeComparisonIfShown();
    m_nViewMode = ViewMode::Translation;
    m_pSplitter->setViewMode(ViewMode::Translation);
    m_pSplitter->relayout(true);
    keepFocusInSight();
}

void CChildFrame::ShowBoth()
{
    closeComparisonIfShown();
    m_nViewMode = ViewMode::Both;
    m_pSplitter->setViewMode(ViewMode::Both);
    m_pSplitter->relayout(true);
    keepFocusInSight();
}

CParlexView* CChildFrame::paneInSight(CParlexView* pane) const
{
    // In the original-only view the translation is the hidden pane, so asking for it gives the
    // original; with both panes in view there is no hidden one and the pane comes back unchanged.
    const CParlexView* hidden = m_nViewMode == ViewMode::Original      ? m_pTranslation
                                : m_nViewMode == ViewMode::Translation ? m_pOriginal
                                                                       : nullptr;
    return pane == hidden ? partnerOf(pane) : pane;
}

void CChildFrame::keepFocusInSight()
{
    // Activating the window focuses its proxy.
    setFocusProxy(paneInSight(m_pOriginal));
    CParlexView* active = activeView();
    CParlexView* shown = paneInSight(active);
    if (shown == active)
        return;
    // Switched even when the keyboard focus is elsewhere, so that activeView does not go on naming
    // a pane out of sight.
    m_pLastActive = shown;
    if (focusWidget() == active)
        shown->setFocus();
}

void CChildFrame::FocusPartnerPane()
{
    if (m_pComparePane)
        return;
    CParlexView* partner = partnerOf(activeView());
    // paneInSight gives back the partner itself only when it is visible; in a single-pane view the
    // focus stays where it is.
    if (paneInSight(partner) == partner)
        partner->setFocus();
}

void CChildFrame::CycleViewMode()
{
    // With the comparison open the command only returns to the panes, in the view mode they had.
    // Otherwise it goes from original to translation to both and round again.
    if (m_pComparePane) {
        ToggleComparison(0);
        return;
    }
    switch (m_nViewMode) {
    case ViewMode::Original:
        ShowTranslation();
        break;
    case ViewMode::Translation:
        ShowBoth();
        break;
    default:
        ShowOriginal();
        break;
    }
}

void CChildFrame::applyDisplay(int mask)
{
    // Bits 0 and 1 of mask go to the original pane and bits 2 and 3 to the translation, so 0x0F
    // passes 3 to each. Bit 0x10 recolours the background of an open comparison, and either bit of
    // 0x60 rebuilds it, which takes the new background in too.
    const DisplaySettings& d = m_main.display();
    m_pOriginal->SetColours(d.orgBk, d.orgText, mask & 3);
    m_pTranslation->SetColours(d.transBk, d.transText, (mask >> 2) & 3);
    m_pSplitter->setBarColours(d.orgBk, d.transBk);
    m_pOriginal->setHighlightColour(HighlightColour(d.orgBk, d.refOrg));
    m_pTranslation->setHighlightColour(HighlightColour(d.transBk, d.refTrans));
    if (!m_pComparePane)
        return;
    if (mask & 0x60) {
        const QTextCursor selection = m_pComparePane->textCursor();
        const int line = m_pComparePane->verticalScrollBar()->value();
        // The first call deletes the pane and the second builds a new one with the current
        // colours. Flag 1 lacks the out-of-sight bit, so the new pane is shown. m_pComparePane
        // points to another object afterwards.
        ToggleComparison(1);
        ToggleComparison(1);
        QTextCursor restored(m_pComparePane->document());
        const int last = m_pComparePane->document()->characterCount() - 1;
        restored.setPosition(std::min(selection.anchor(), last));
        restored.setPosition(std::min(selection.position(), last), QTextCursor::KeepAnchor);
        m_pComparePane->setTextCursor(restored);
        m_pComparePane->verticalScrollBar()->setValue(line);
    } else if (mask & 0x10) {
        QPalette pal = m_pComparePane->palette();
        pal.setColor(QPalette::Base, d.refBk);
        m_pComparePane->setPalette(pal);
    }
}

void CChildFrame::updatePaneScripts()
{
    // The script depends on the translation direction and on each text's code page, which is why
    // the constructor connects both of the document's change signals to this method.
    const int direction = m_pDocument->direction();
    m_pOriginal->setScript(PaneScriptOf(true, direction, m_pDocument->originalText()->codePage()));
    m_pTranslation->setScript(
        PaneScriptOf(false, direction, m_pDocument->translationText()->codePage()));
}

void CChildFrame::applyTextSize()
{
    const int size = m_main.display().fontSize;
    m_pOriginal->SetTextSize(size);
    m_pTranslation->SetTextSize(size);
    if (m_pComparePane) {
        // The pane is kept here and only its font changes, so the cursor still belongs to the same
        // document. The new font lays the text out again, hence the scroll value is put back last.
        const QTextCursor selection = m_pComparePane->textCursor();
        const int line = m_pComparePane->verticalScrollBar()->value();
        m_pComparePane->setFont(PaneFont(size));
        m_pComparePane->setTextCursor(selection);
        m_pComparePane->verticalScrollBar()->setValue(line);
    }
}

bool CChildFrame::canCompare() const
{
    return m_pDocument->translationComplete();
}

void CChildFrame::AddSelectionToUserDictionary(const CParlexView* view)
{
    // A selection across lines comes with paragraph separators; the word is one line.
    const QString word = view->textCursor().selectedText().simplified();
    // A selection of nothing but spaces and line ends is empty after simplified() and adds no
    // word.
    if (word.isEmpty())
        return;
    m_main.addUserWord(userWordDirection(word, m_pDocument->direction()), word);
}

bool CChildFrame::canTranslateCurrent(const CParlexView* view) const
{
    return m_pDocument->translationComplete() && !view->sentences().empty() && !m_pComparePane;
}

int CChildFrame::ChangeEngine()
{
    if (m_pComparePane)
        return 0;
    CParlexView* original = m_pOriginal;
    CParlexView* translation = m_pTranslation;
    IPrompts& prompts = m_main.prompts();
    // The question comes only when a finished translation would be replaced; a stopped or missing
    // one is run without asking.
    if (m_pDocument->translationComplete() && !original->sentences().empty() &&
        !prompts.askYesNo(tr("要重新翻译全文吗？")))
        return 0;
    // Taken before PrepareEngine, since waiting for the engine already lets events through.
    const CBusyRun busy(m_main);
    CTransEngine engine;
    if (!PrepareEngine(engine, m_pDocument->direction(), prompts))
        return 0;
    setPanesReadOnly(true);
    RunFullTranslation(engine, original, translation, m_main.statusProgress());
    setPanesReadOnly(false);
    afterRun();
    translation->setModified(true);
    SyncPartnerSelection(original);
    // Tells that a run took place, not that it succeeded: RunFullTranslation reports failures to
    // the user itself.
    return 1;
}

int CChildFrame::RunFullTranslation(CTransEngine& engine, CParlexView* original,
                                    CParlexView* translation, QProgressBar* progress)
{
    // Opened first: a failure to open it is told while the windows still take input.
    CTranslationMemory* memory = m_main.translationMemory();
    CWaitCursor wait;
    for (CParlexView* view : {original, translation}) {
        // No position is -1, so the next SyncPartnerSelection cannot take the new range for the
        // one it set last and skip the partner.
        view->m_nSyncStart = -1;
        view->m_nSyncEnd = -1;
        view->ResetUndo();
    }
    const CBusyRun busy(m_main);
    // Off while the run itself writes the translation; it goes on again once the new tables are in
    // the panes.
    translation->content()->setTrackEdits(false);
    if (m_nViewMode != ViewMode::Both) {
        ShowBoth();
        m_pSplitter->repaint();
    }
    translation->setText(QString());
    // The entries are positions in the old texts' pairing, so both tables go together with the
    // translation they describe.
    original->sentences().clear();
    translation->sentences().clear();

    const int total = original->textBytes();
    if (progress) {
        // An empty text would give the range 0 to 0, which a QProgressBar shows as an endless busy
        // bar.
        progress->setRange(0, std::max(total, 1));
        progress->setValue(0);
        progress->show();
    }
    m_main.setStatusText(tr("翻译进度"));

    WalkResult result = WalkResult::Failed;
    int memoryHits = 0;
    std::vector<PairKeys> pairKeys;
    {
        CRunFeedback feedback(CRunFeedback::Kind::WholeText, original, translation, progress,
                              m_main.prompts(), m_main.mainWindow());
        // The window answers while the engine works; a click stops it at once.
        engine.SetInputDuringWait(true);
        feedback.setInterrupt([&engine] { engine.Interrupt(); });
        const int direction = engine.Direction();
        engine.SetSlowCallHandler([&feedback, direction](int seconds) {
            return feedback.askStopSilentEngine(CTransEngine::SlowCallQuestion(direction, seconds));
        });
        CTranslationWalker walker(engine, feedback);
        walker.setLineJoining(LineJoiningFor(direction, m_main.joinWrappedLines()));
        walker.setMemory(memory, m_main.memoryLookup());
        SentenceTable originalTable;
        SentenceTable translationTable;
        result = walker.translateText(*original->content(), originalTable, translationTable);
        memoryHits = walker.memoryHits();
        pairKeys = walker.takePairKeys();
        feedback.finish();
        engine.SetInputDuringWait(false);
        // The engine belongs to the caller and outlives this block, while the earlier handler
        // holds a reference to feedback. It is replaced before feedback is destroyed, and later
        // slow calls ask through the main frame's prompts.
        engine.SetSlowCallHandler([this, direction](int seconds) {
            return m_main.prompts().askYesNo(CTransEngine::SlowCallQuestion(direction, seconds));
        });
        // Handed over whatever the result is, so the sentences gathered by a run that did not
        // complete can be highlighted and synchronized too.
        original->sentences() = std::move(originalTable);
        translation->sentences() = std::move(translationTable);
    }
    if (result == WalkResult::Completed) {
        if (progress)
            progress->setValue(progress->maximum());
        m_pDocument->setTransState(TransState::Completed);
    } else {
        // A run that ended early without a fault of the walker or the engine gets this state too,
        // but no message.
        m_pDocument->setTransState(TransState::Stopped);
        if (result == WalkResult::Failed)
            m_main.prompts().warn(tr("翻译失败"));
        else if (result == WalkResult::EngineFailed)
            m_main.prompts().warn(engine.FaultMessage());
    }

    // Set for a stopped run as well: SyncPartnerSelection needs this mark, while the comparison
    // asks for a completed translation.
    m_pDocument->setTranslated(true);
    if (progress)
        progress->hide();
    showMemoryHits(memoryHits);
    m_pDocument->rememberPairs(pairKeys);
    original->setSelection(0, 0);
    translation->setSelection(0, 0);
    translation->content()->setTrackEdits(true);
    return 1;
}

void CChildFrame::setPanesReadOnly(bool readOnly)
{
    // Every window on the document waits for a run; one showing its comparison stays locked.
    for (CChildFrame* frame : m_pDocument->frames()) {
        const bool locked = readOnly || frame->m_pComparePane;
        frame->m_pOriginal->setReadOnly(locked);
        frame->m_pTranslation->setReadOnly(locked);
    }
}

// What every run leaves behind: the original pane in focus and both panes
// tracking edits against their new tables.
void CChildFrame::afterRun()
{
    m_pOriginal->setFocus();
    m_pLastActive = m_pOriginal;
    m_pOriginal->content()->setTrackEdits(true);
    m_pTranslation->content()->setTrackEdits(true);
    m_pDocument->setNeverTranslated(false);
}

void CChildFrame::TranslateCurrentSentence()
{
    if (m_pComparePane)
        return;
    const CBusyRun busy(m_main);
    CTransEngine engine;
    if (!PrepareEngine(engine, m_pDocument->direction(), m_main.prompts()))
        return;
    CParlexView* original = m_pOriginal;
    CParlexView* translation = m_pTranslation;
    setPanesReadOnly(true);
    TranslateSelection(engine, original, translation, m_main.statusProgress());
    setPanesReadOnly(false);
    afterRun();
    translation->setModified(true);
    // Done in both directions: the first call fits the translation's selection to the original's,
    // the second takes that selection back to the original.
    SyncPartnerSelection(original);
    SyncPartnerSelection(translation);
}

int CChildFrame::TranslateSelection(CTransEngine& engine, CParlexView* original,
                                    CParlexView* translation, QProgressBar* progress)
{
    int a = 0;
    int b = 0;
    // Kept to the end: the plan moves the selection for the length of the run, and a and b put the
    // user's own back.
    original->getSelection(a, b);
    // A translation the user corrected elsewhere is kept before this run changes the tables.
    m_pDocument->storeEditedPairs();
    RetranslationPlan plan;
    // Without a usable plan for the selection the choice is a full run or nothing; 0 is returned
    // only when the user declines.
    if (!PlanRetranslation(original->sentences(), translation->sentences(), original->textBytes(),
                           translation->textBytes(), a, b, plan)) {
        if (m_main.prompts().message(PromptIcon::Question, PromptButtons::OkCancel,
                                     tr("无译文信息，要重新翻译全文吗？")) == PromptAnswer::Ok)
            return RunFullTranslation(engine, original, translation, progress);
        return 0;
    }
    CWaitCursor wait;
    if (progress) {
        progress->setRange(0, std::max(b - a, 1));
        progress->setValue(0);
        progress->show();
    }
    m_main.setStatusText(tr("翻译进度"));
    for (CParlexView* view : {original, translation}) {
        view->m_nSyncStart = -1;
        view->m_nSyncEnd = -1;
    }
    translation->content()->setTrackEdits(false);
    if (m_nViewMode != ViewMode::Both) {
        ShowBoth();
        m_pSplitter->repaint();
    }
    original->ResetUndo();
    translation->ResetUndo();

    // The steps below read their positions and the text to translate from these selections, and
    // replaceSelection later writes over the one in the translation.
    original->setSelection(plan.originalStart, plan.originalEnd);
    translation->setSelection(plan.translationStart, plan.translationEnd);
    // An engine that goes down takes nothing with it: the panes stay as they were.
    const SentenceTable originalBefore = original->sentences();
    const SentenceTable translationBefore = translation->sentences();
    RemovePlannedEntries(original->sentences(), plan);
    RemovePlannedEntries(translation->sentences(), plan);

    // p and q are the running positions in the original and the translation, while p0 and q0 keep
    // where the run began. oldLength is the size of the translation being replaced.
    int p = 0;
    int ignored = 0;
    original->getSelection(p, ignored);
    int q = 0;
    int qEnd = 0;
    translation->getSelection(q, qEnd);
    const int oldLength = qEnd - q;
    const int q0 = q;
    const QString selected = original->selectedPaneText();
    QString result;
    // The run's entries go into the tables at once at the end: inserted one
    // by one, each would move the whole rest of a large document's tables.
    SentenceTable originalRun;
    SentenceTable translationRun;
    int runIndex = 0;
    const int p0 = p;

    bool failed = false;
    WalkResult outcome = WalkResult::Completed;
    int memoryHits = 0;
    std::vector<PairKeys> pairKeys;
    {
        CRunFeedback feedback(CRunFeedback::Kind::Selection, original, translation, progress,
                              m_main.prompts(), m_main.mainWindow());
        CTranslationWalker walker(engine, feedback);
        walker.setMemory(m_main.translationMemory(), m_main.memoryLookup());
        const QStringList pieces = selected.split(QStringLiteral("\r\n"));
        for (int i = 0; i < pieces.size() && !failed; ++i) {
            const QString& piece = pieces[i];
            // An empty line needs no engine; it only adds its line break to the result.
            if (!piece.isEmpty())
                outcome = walker.translateSelectedParagraph(piece, result, p, q, runIndex,
                                                            originalRun, translationRun, p0);
            if (outcome != WalkResult::Completed) {
                failed = true;
                break;
            }
            if (i + 1 < pieces.size()) {
                result += QStringLiteral("\r\n");
                // A line break takes two bytes in both texts and stands only between pieces: three
                // pieces move p and q by 4 in all for their breaks.
                p += 2;
                q += 2;
            }
        }
        memoryHits = walker.memoryHits();
        pairKeys = walker.takePairKeys();
    }
    // The first entry behind the new ones. With insertIndex 5 and runIndex 2 the new entries take
    // places 5 and 6, and the shift below starts at 7.
    const int index = plan.insertIndex + runIndex;
    if (outcome == WalkResult::EngineFailed) {
        m_main.prompts().warn(engine.FaultMessage());
        // The panes' texts have not been touched yet, so putting back the tables and the selection
        // undoes the run. The pairs are dropped so that none of them is remembered.
        original->sentences() = originalBefore;
        translation->sentences() = translationBefore;
        original->setSelection(a, b);
        pairKeys.clear();
    } else {
        // Other unfinished outcomes still put in what was translated so far, with the entries that
        // belong to it.
        if (failed)
            m_main.prompts().warn(tr("翻译失败"));
        for (auto [table, run] : {std::pair{&original->sentences(), &originalRun},
                                  std::pair{&translation->sentences(), &translationRun}}) {
            // Kept between 0 and the table's size, because inserting outside that range is
            // undefined.
            const auto at = std::min(std::size_t(std::max(plan.insertIndex, 0)), table->size());
            table->insert(table->begin() + std::ptrdiff_t(at), run->begin(), run->end());
        }
        // Lengths are counted in GBK bytes like the table positions, not in QChars: "中a" is two
        // QChars but three bytes.
        const int resultBytes = GbkPositionMap::textBytes(result);
        // Entries behind the replaced text move by the difference: 30 bytes in place of 24 move
        // them by 6. Edit tracking is off, so the shift is made here. The original's text does not
        // change and its table needs none.
        ShiftStarts(translation->sentences(), index, resultBytes - oldLength);
        translation->replaceSelection(result);
        original->setSelection(a, b);
        translation->setSelection(q0, q0 + resultBytes);
    }

    if (progress)
        progress->hide();
    showMemoryHits(memoryHits);
    translation->content()->setTrackEdits(true);
    m_pDocument->rememberRunPairs(pairKeys);
    return 1;
}

void CChildFrame::showMemoryHits(int hits)
{
    // Without hits the empty text clears the progress message the run left in the status bar.
    m_main.setStatusText(hits > 0 ? tr("记忆库命中 %1 句").arg(hits) : QString());
}

void CChildFrame::highlightCaretSentence(CParlexView* source)
{
    CParlexView* partner = partnerOf(source);
    int a = 0;
    int b = 0;
    source->getSelection(a, b);
    int caret = source->caretPosition();
    // A selection's end is exclusive: a caret at the end of a selected sentence stands for it.
    if (b > a && caret == b)
        --caret;
    int lineStart = 0;
    int lineEnd = 0;
    source->paragraphOf(caret, lineStart, lineEnd);
    const int k = SentenceAtCaret(source->sentences(), caret, lineStart, lineEnd);
    const SentenceTable& own = source->sentences();
    const SentenceTable& other = partner->sentences();
    source->highlightSentence(k >= 0 ? &own[std::size_t(k)] : nullptr);
    // The partner's table can be the shorter one; an index past its end clears the partner's mark
    // instead of reading beyond the table.
    partner->highlightSentence(k >= 0 && k < int(other.size()) ? &other[std::size_t(k)] : nullptr);
}

void CChildFrame::selectPair(int index)
{
    const SentenceTable& table = m_pOriginal->sentences();
    // An index that no longer fits the table is ignored before any view is changed.
    if (index < 0 || std::size_t(index) >= table.size())
        return;
    if (m_pComparePane)
        ToggleComparison(0);
    // SyncPartnerSelection does nothing unless both panes are in view, so the view is changed
    // before the selection is set.
    if (m_nViewMode != ViewMode::Both)
        ShowBoth();
    const SentenceSpan& entry = table[std::size_t(index)];
    m_pOriginal->setSelection(entry.start, entry.end());
    m_pOriginal->ensureCursorVisible();
    m_pOriginal->setFocus();
    m_pLastActive = m_pOriginal;
    SyncPartnerSelection(m_pOriginal);
}

void CChildFrame::SyncPartnerSelection(CParlexView* source)
{
    // Without two visible panes and a translation there is nothing to match, and marks from an
    // earlier state are taken away.
    if (m_nViewMode != ViewMode::Both || !m_pDocument->isTranslated() ||
        m_pDocument->neverTranslated() || !source || source->sentences().empty()) {
        m_pOriginal->highlightSentence(nullptr);
        m_pTranslation->highlightSentence(nullptr);
        return;
    }
    highlightCaretSentence(source);
    CParlexView* partner = partnerOf(source);
    int a = 0;
    int b = 0;
    source->getSelection(a, b);
    // The marks hold the range each pane was last synchronized with. When the range worked out for
    // the partner equals its marks, the partner is neither scrolled nor selected again.
    source->m_nSyncStart = a;
    source->m_nSyncEnd = b;
    SentenceLookup l;
    // A selection's end is exclusive: one that ends where the next sentence
    // starts (a whole sentence of a paragraph's translation) does not reach it.
    if (FindSentences(source->sentences(), a, b > a ? b - 1 : b, l) == 2)
        return;
    const int offset =
        (source->lineOfPosition(a) + source->lineOfPosition(b)) / 2 - source->firstVisibleLine();

    const SentenceTable& table = partner->sentences();
    const int count = int(table.size());
    if (count == 0)
        return;
    // Indexes come from the source's table and may pass the end of the partner's, in which case
    // the last entry stands in. The test for an empty table above is what makes the clamp valid.
    const auto entry = [&](int i) { return table[std::size_t(std::clamp(i, 0, count - 1))]; };
    // A selection that starts inside a sentence begins at the partner sentence's start; one that
    // starts in the gap behind it begins at that sentence's end.
    int s = l.firstInside ? entry(l.first).start : entry(l.first).end();
    int e = entry(l.last).end();
    // A start ahead of the first sentence takes the partner from position 0. If the end lies there
    // too, just the text before the partner's first sentence is selected.
    if (l.aBeforeAll) {
        s = 0;
        if (l.bBeforeAll)
            e = entry(0).start;
    }
    if (s == partner->m_nSyncStart && e == partner->m_nSyncEnd)
        return;
    partner->m_nSyncStart = s;
    partner->m_nSyncEnd = e;
    // Near the top of the partner the wanted line can be negative, and 0 is used instead.
    const int target =
        std::max(0, (partner->lineOfPosition(s) + partner->lineOfPosition(e)) / 2 - offset);
    // The partner repaints once, after both moves, instead of scrolling its picture first.
    partner->viewport()->setUpdatesEnabled(false);
    partner->scrollLines(target - partner->firstVisibleLine());
    // One cursor change: the caret ends at e as it would after moving it to s first.
    partner->setSelection(s, e);
    partner->viewport()->setUpdatesEnabled(true);
    partner->viewport()->update();
}

int CChildFrame::ToggleComparison(int flags)
{
    if (m_pComparePane) {
        // A pane built out of sight (for printing) never took the panes' place.
        const bool shown = !m_pComparePane->isHidden();
        delete m_pComparePane;
        // Cleared at once, because the rest of the class takes a non-null pointer to mean an open
        // comparison.
        m_pComparePane = nullptr;
        if (shown) {
            m_pOriginal->setReadOnly(false);
            m_pTranslation->setReadOnly(false);
            m_pSplitter->show();
        }
        return 1;
    }
    CWaitCursor wait;
    const bool outOfSight = flags & 2;
    if (!outOfSight) {
        m_pSplitter->hide();
        // The panes cannot be edited while the comparison made from them is shown; closing it
        // unlocks them. A pane built out of sight leaves them as they were.
        m_pOriginal->setReadOnly(true);
        m_pTranslation->setReadOnly(true);
    }

    const DisplaySettings& d = m_main.display();
    m_pComparePane = new CComparePane(this);
    m_pComparePane->installEventFilter(this);
    QPalette pal = m_pComparePane->palette();
    pal.setColor(QPalette::Base, d.refBk);
    m_pComparePane->setPalette(pal);
    m_pComparePane->setFont(PaneFont(d.fontSize));
    if (flags & 2) {
        // The explicit hide keeps the pane from appearing with its parent and is what the closing
        // branch recognizes it by. It stays out of the layout, so the panes keep their room.
        m_pComparePane->hide();
    } else {
        m_pLayout->addWidget(m_pComparePane, 1);
        m_pComparePane->show();
        m_pComparePane->raise();
    }
    m_pComparePane->fill(d.refOrg, d.refTrans);
    if (!(flags & 2))
        m_pComparePane->setFocus();
    return 1;
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    // The first close request only returns from the comparison to the panes, and the window stays.
    // When the whole application is closing, the window goes on to the questions instead.
    if (m_pComparePane && !m_main.isClosingAll()) {
        ToggleComparison(0);
        event->ignore();
        return;
    }
    if (m_main.isBusy()) {
        event->ignore();
        return;
    }
    // The document stays open in its other windows: the questions come with the last.
    // A window closed a moment ago is still among them until it is deleted.
    const QList<CChildFrame*>& frames = m_pDocument->frames();
    if (std::any_of(frames.cbegin(), frames.cend(),
                    [this](const CChildFrame* f) { return f != this && !f->m_bClosed; })) {
        // Marks this window so that another one closed right after it does not count it as still
        // open and leave the changes unasked.
        m_bClosed = true;
        event->accept();
        return;
    }
    // A save holds one form: what it leaves unsaved is asked about again.
    for (int changed = m_pDocument->ChangedPanes(); changed != -1;
         changed = m_pDocument->ChangedPanes()) {
        static const char* const parts[] = {QT_TR_NOOP("原文已经被改动"),
                                            QT_TR_NOOP("译文已经被改动"),
                                            QT_TR_NOOP("原文和译文都已经被改动")};
        const QString title = m_pDocument->title();
        const QString question =
            m_pComparePane
                ? tr("文档 '") + title + tr("' 已被改动，要保存到文件吗？")
                : tr("文档 '") + title + tr("' 的") + tr(parts[changed]) + tr("，要保存到文件吗？");
        const PromptAnswer answer =
            m_main.prompts().message(PromptIcon::Question, PromptButtons::YesNoCancel, question);
        if (answer == PromptAnswer::Cancel) {
            event->ignore();
            return;
        }
        // Answering no leaves the loop, and the marks cleared below drop the changes.
        if (answer != PromptAnswer::Yes)
            break;
        const int kind = m_pDocument->saveKind();
        // A plain save is enough when the document's save kind is the changed part, or when no
        // kind is set and only the original changed. With kind 0 and both changed, 2 differs from
        // 0 and the user is asked for a file.
        if (kind == changed || (kind == -1 && changed == 0))
            m_pDocument->OnFileSave();
        else
            m_pDocument->OnFileSaveAs();
        if (!m_pDocument->lastSaveOk()) {
            event->ignore();
            return;
        }
    }
    m_pOriginal->setModified(false);
    m_pTranslation->setModified(false);
    // Reached only by the last open window on the document, since the others left above.
    m_main.documentClosing(m_pDocument);
    m_bClosed = true;
    event->accept();
}
