#include "ComparePane.h"

#include "ChildFrame.h"
#include "CommandIds.h"
#include "CommandTable.h"
#include "DocText.h"
#include "MainFrameLink.h"
#include "ParlexDoc.h"
#include "ParlexView.h"

#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <QTextCursor>
#include <algorithm>

namespace {

// A refresh waits at least this long after a change, and longer when the last
// one took long (a large document), so that typing elsewhere stays quick.
constexpr int kRefreshDelayMs = 100;
constexpr int kRefreshShare = 5;
constexpr int kLongestDelayMs = 2000;

bool samePiece(const ComparisonPiece& a, const ComparisonPiece& b)
{
    return a.original == b.original && a.text == b.text;
}

} // namespace

CComparePane::CComparePane(CChildFrame* frame) : QPlainTextEdit(frame), m_pFrame(frame)
{
    setReadOnly(true);
    setAccessibleName(tr("对照"));
    setFrameShape(QFrame::StyledPanel);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    document()->setUndoRedoEnabled(false);

    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(kRefreshDelayMs);
    connect(&m_refreshTimer, &QTimer::timeout, this, &CComparePane::refresh);
    // The document tells of every change, whichever window made it.
    CParlexDoc* doc = frame->document();
    for (CDocText* text : {doc->originalText(), doc->translationText()}) {
        connect(text, &CDocText::edited, this,
                [this, text](const CDocText::Edit& edit, const void*) { noteEdit(text, edit); });
        connect(text, &CDocText::textReset, this, &CComparePane::scheduleWhole);
        connect(text, &CDocText::sentencesChanged, this, &CComparePane::scheduleWhole);
    }
    // Runs build the tables in place and end with this.
    connect(doc, &CParlexDoc::translationStateChanged, this, &CComparePane::scheduleWhole);
}

QList<ComparisonPiece> CComparePane::currentPieces() const
{
    const CParlexView* original = m_pFrame->originalView();
    const CParlexView* translation = m_pFrame->translationView();
    return BuildComparisonText(original->text(), original->sentences(), translation->text(),
                               translation->sentences());
}

void CComparePane::fill(const QColor& original, const QColor& translation)
{
    m_crOriginal = original;
    m_crTranslation = translation;
    m_refreshTimer.stop();
    m_bWholeDue = false;
    m_nDueLast = -1;
    m_pieces.clear();
    m_starts.assign(1, 0);
    clear();
    replacePieces(0, 0, currentPieces());
    QTextCursor start(document());
    setTextCursor(start);
}

void CComparePane::scheduleRefresh()
{
    if (!m_refreshTimer.isActive())
        m_refreshTimer.start();
}

void CComparePane::scheduleWhole()
{
    m_bWholeDue = true;
    scheduleRefresh();
}

void CComparePane::noteEdit(const CDocText* text, const CDocText::Edit& edit)
{
    const SentenceTable& table = text->sentences();
    if (!text->trackEdits() || table.empty()) {
        scheduleWhole();
        return;
    }
    // The pieces from the one the change's start may have cut short to the one
    // its inserted text reaches into; starts do not decrease.
    const auto entryBefore = [&table](int bytes, bool atToo) {
        const auto it =
            atToo ? std::upper_bound(table.begin(), table.end(), bytes,
                                     [](int b, const SentenceSpan& e) { return b < e.start; })
                  : std::lower_bound(table.begin(), table.end(), bytes,
                                     [](const SentenceSpan& e, int b) { return e.start < b; });
        return std::max(int(it - table.begin()) - 1, 0);
    };
    const int first = entryBefore(edit.bytePos, false);
    const int last = entryBefore(edit.bytePos + edit.bytesAdded, true);
    m_nDueFirst = m_nDueLast < 0 ? first : std::min(m_nDueFirst, first);
    m_nDueLast = std::max(m_nDueLast, last);
    scheduleRefresh();
}

void CComparePane::refresh()
{
    // Mid-run the tables are half built; the run's end tells again.
    if (m_pFrame->mainLink().isBusy()) {
        m_refreshTimer.start();
        return;
    }
    QElapsedTimer took;
    took.start();
    const CParlexDoc* doc = m_pFrame->document();
    const int entries = int(doc->originalText()->sentences().size());
    if (m_bWholeDue || 2 * entries != int(m_pieces.size())) {
        replacePieces(0, int(m_pieces.size()), currentPieces());
    } else if (m_nDueLast >= 0) {
        const int first = std::min(m_nDueFirst, entries);
        const int last = std::min(m_nDueLast + 1, entries);
        replacePieces(
            2 * first, 2 * last,
            BuildComparisonPieces(*doc->originalText(), *doc->translationText(), first, last));
    }
    m_bWholeDue = false;
    m_nDueLast = -1;
    m_refreshTimer.setInterval(
        std::clamp(int(took.elapsed()) * kRefreshShare, kRefreshDelayMs, kLongestDelayMs));
}

void CComparePane::replacePieces(int first, int oldEnd, const QList<ComparisonPiece>& pieces)
{
    int from = 0;
    int to = int(pieces.size());
    while (first < oldEnd && from < to && samePiece(m_pieces[first], pieces[from])) {
        ++first;
        ++from;
    }
    while (oldEnd > first && to > from && samePiece(m_pieces[oldEnd - 1], pieces[to - 1])) {
        --oldEnd;
        --to;
    }
    if (first == oldEnd && from == to)
        return;
    QTextCharFormat orgFormat;
    orgFormat.setForeground(m_crOriginal);
    QTextCharFormat transFormat;
    transFormat.setForeground(m_crTranslation);
    QTextCursor c(document());
    c.beginEditBlock();
    c.setPosition(m_starts[std::size_t(first)]);
    c.setPosition(m_starts[std::size_t(oldEnd)], QTextCursor::KeepAnchor);
    c.removeSelectedText();
    std::vector<int> starts;
    starts.reserve(std::size_t(to - from));
    for (int i = from; i < to; ++i) {
        starts.push_back(c.position());
        c.insertText(pieces[i].text, pieces[i].original ? orgFormat : transFormat);
    }
    c.endEditBlock();
    const int delta = c.position() - m_starts[std::size_t(oldEnd)];
    for (auto it = m_starts.begin() + oldEnd; it != m_starts.end(); ++it)
        *it += delta;
    m_starts.erase(m_starts.begin() + first, m_starts.begin() + oldEnd);
    m_starts.insert(m_starts.begin() + first, starts.begin(), starts.end());
    m_pieces.erase(m_pieces.begin() + first, m_pieces.begin() + oldEnd);
    m_pieces.insert(first, to - from, ComparisonPiece());
    std::copy(pieces.begin() + from, pieces.begin() + to, m_pieces.begin() + first);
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
    // The original pane's commands act on the comparison while it is shown.
    CParlexView* owner = m_pFrame->originalView();
    addCommandItems(m_pContextMenu, *owner,
                    {Cmd::EditCopy, Cmd::EditSelectAll, kCommandSeparator, Cmd::CloseCompare});
    refreshCommandItems(m_pContextMenu, *owner);
    owner->m_bInContextMenu = true;
    connect(m_pContextMenu, &QMenu::aboutToHide, owner,
            [owner] { owner->m_bInContextMenu = false; });
    m_pContextMenu->popup(globalPos);
}
