/*
 * Shows original sentences and their translations as alternating coloured pieces in one read-only
 * text and keeps them current while the texts change. Document signals mark either the whole
 * comparison or a range of table entries as due, and a single-shot timer gathers them into one
 * refresh. The refresh hashes the new pieces, compares them with the hashes of those shown and
 * replaces just the differing stretch. This relies on m_hashes and m_starts matching the displayed
 * text, with m_starts holding one extra element for the end position. fill must run first, since
 * it sets up both lists and the colours.
 */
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
#include <limits>

namespace {

// A refresh waits at least this long after a change, and longer when the last
// one took long (a large document), so that typing elsewhere stays quick.
constexpr int kRefreshDelayMs = 100;
// The next delay is this many times the last refresh's duration: 10 ms gives 50, raised to 100; 60
// ms gives 300; 1000 ms gives 5000, cut to 2000.
constexpr int kRefreshShare = 5;
constexpr int kLongestDelayMs = 2000;

// The seed differs by side, so a sentence and a translation with the same text still count as
// different pieces, as their colours differ.
std::size_t hashOf(const ComparisonPiece& piece)
{
    return qHash(piece.text, piece.original ? 1 : 2);
}

} // namespace

CComparePane::CComparePane(CChildFrame* frame) : QPlainTextEdit(frame), m_pFrame(frame)
{
    setReadOnly(true);
    setAccessibleName(tr("对照"));
    setFrameShape(QFrame::StyledPanel);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Has to follow setReadOnly, which sets interaction flags of its own; this adds selecting by
    // keyboard.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The text is derived from the document, so its refreshes must not pile up as undo steps.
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

// Compares all pieces with those shown, or inserts them directly when none are shown yet. The walk
// reads the two local strings by reference, so it must not outlive this call.
void CComparePane::refreshWhole()
{
    const CParlexView* originalView = m_pFrame->originalView();
    const CParlexView* translationView = m_pFrame->translationView();
    const QString original = originalView->text();
    const QString translation = translationView->text();
    const PieceWalk walk = [&](const PieceSink& take) {
        ForEachComparisonPiece(original, originalView->sentences(), translation,
                               translationView->sentences(), take);
    };
    if (m_hashes.empty()) {
        replacePieces(0, 0, nullptr, walk);
        return;
    }
    // One walk finds what changed, a second puts it in: the pieces are not
    // held all at once.
    std::vector<std::size_t> hashes;
    hashes.reserve(2 * originalView->sentences().size());
    walk([&hashes](int, const ComparisonPiece& p) { hashes.push_back(hashOf(p)); });
    replacePieces(0, int(m_hashes.size()), &hashes, walk);
}

// Rebuilds from nothing, which is also how new colours take effect: the hashes don't cover colour,
// so pieces left in m_hashes would be taken as unchanged. Pending work is dropped because the
// rebuild covers it.
void CComparePane::fill(const QColor& original, const QColor& translation)
{
    m_crOriginal = original;
    m_crTranslation = translation;
    m_refreshTimer.stop();
    m_bWholeDue = false;
    m_nDueLast = -1;
    m_hashes.clear();
    // Zero pieces still need the one end position.
    m_starts.assign(1, 0);
    clear();
    refreshWhole();
    QTextCursor start(document());
    setTextCursor(start);
}

void CComparePane::scheduleRefresh()
{
    // A running timer is not restarted, so steady typing cannot keep putting the refresh off.
    if (!m_refreshTimer.isActive())
        m_refreshTimer.start();
}

void CComparePane::scheduleWhole()
{
    m_bWholeDue = true;
    scheduleRefresh();
}

// Widens the due range by the entries an edit touches; a negative m_nDueLast means no range is
// due. Without tracked edits or table entries there is nothing to map the edit to, so the whole
// comparison becomes due.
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
    // With entries starting at bytes 0, 10 and 20, inserting 5 bytes at 10 gives first 0, as the
    // edit may belong to the end of the entry before, and last 1, the entry holding byte 15.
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
        // What is due stays recorded, so the next timeout tries again with nothing lost.
        m_refreshTimer.start();
        return;
    }
    QElapsedTimer took;
    took.start();
    const CParlexDoc* doc = m_pFrame->document();
    const int entries = int(doc->originalText()->sentences().size());
    // Each entry accounts for two pieces. When the counts disagree, entries were added or removed
    // and the recorded indexes no longer fit the shown pieces.
    if (m_bWholeDue || 2 * entries != int(m_hashes.size())) {
        refreshWhole();
    } else if (m_nDueLast >= 0) {
        // Turns the inclusive due range into a half-open one within the table. Entries 3 to 4
        // become 3 to 5, which replaces pieces 6 to 10, the end excluded.
        const int first = std::min(m_nDueFirst, entries);
        const int last = std::min(m_nDueLast + 1, entries);
        const QList<ComparisonPiece> pieces =
            BuildComparisonPieces(*doc->originalText(), *doc->translationText(), first, last);
        std::vector<std::size_t> hashes;
        hashes.reserve(std::size_t(pieces.size()));
        for (const ComparisonPiece& p : pieces)
            hashes.push_back(hashOf(p));
        replacePieces(2 * first, 2 * last, &hashes, [&pieces](const PieceSink& take) {
            for (int i = 0; i < int(pieces.size()); ++i)
                take(i, pieces[i]);
        });
    }
    m_bWholeDue = false;
    m_nDueLast = -1;
    m_refreshTimer.setInterval(
        std::clamp(int(took.elapsed()) * kRefreshShare, kRefreshDelayMs, kLongestDelayMs));
}

// Replaces shown pieces first to oldEnd, the end excluded, with those the walk delivers. Indexes
// in hashes and in the walk count from 0 at the start of the new stretch, not from first. Null
// hashes mean everything is inserted and hashed on the way.
void CComparePane::replacePieces(int first, int oldEnd, const std::vector<std::size_t>* hashes,
                                 const PieceWalk& walk)
{
    int from = 0;
    int to = hashes ? int(hashes->size()) : std::numeric_limits<int>::max();
    if (hashes) {
        // Trimming equal pieces from both ends leaves the text around a change untouched. If old A
        // B C D becomes A X C D, just B is replaced.
        while (first < oldEnd && from < to && m_hashes[std::size_t(first)] == (*hashes)[from]) {
            ++first;
            ++from;
        }
        while (oldEnd > first && to > from &&
               m_hashes[std::size_t(oldEnd - 1)] == (*hashes)[std::size_t(to - 1)]) {
            --oldEnd;
            --to;
        }
        if (first == oldEnd && from == to)
            return;
    }
    QTextCharFormat orgFormat;
    orgFormat.setForeground(m_crOriginal);
    QTextCharFormat transFormat;
    transFormat.setForeground(m_crTranslation);
    QTextCursor c(document());
    c.beginEditBlock();
    // m_starts still holds the old positions here, and its extra end element makes oldEnd valid
    // even after the last piece.
    c.setPosition(m_starts[std::size_t(first)]);
    c.setPosition(m_starts[std::size_t(oldEnd)], QTextCursor::KeepAnchor);
    c.removeSelectedText();
    std::vector<int> starts;
    std::vector<std::size_t> inserted;
    if (hashes) {
        starts.reserve(std::size_t(to - from));
        inserted.assign(hashes->begin() + from, hashes->begin() + to);
    }
    walk([&](int i, const ComparisonPiece& p) {
        if (i < from || i >= to)
            return;
        starts.push_back(c.position());
        c.insertText(p.text, p.original ? orgFormat : transFormat);
        if (!hashes)
            inserted.push_back(hashOf(p));
    });
    c.endEditBlock();
    // The cursor now stands behind the inserted text, so this is the shift for all that follows:
    // an old end of 13 and a cursor at 15 give 2. It must be applied before the erase below
    // changes the indexes.
    const int delta = c.position() - m_starts[std::size_t(oldEnd)];
    for (auto it = m_starts.begin() + oldEnd; it != m_starts.end(); ++it)
        *it += delta;
    m_starts.erase(m_starts.begin() + first, m_starts.begin() + oldEnd);
    m_starts.insert(m_starts.begin() + first, starts.begin(), starts.end());
    m_hashes.erase(m_hashes.begin() + first, m_hashes.begin() + oldEnd);
    m_hashes.insert(m_hashes.begin() + first, inserted.begin(), inserted.end());
}

QMimeData* CComparePane::createMimeDataFromSelection() const
{
    // The separators between a sentence and its translation are line breaks too.
    QString selected = textCursor().selectedText();
    // Paragraph breaks come from selectedText as U+2029 and are passed on as they are.
    selected.replace(QChar::LineSeparator, u'\n');
    return CParlexView::plainMimeData(selected);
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
    // Each command listed must be known to CParlexView::commandLook, whose result is dereferenced.
    addCommandItems(m_pContextMenu, *owner,
                    {Cmd::EditCopy, Cmd::EditSelectAll, kCommandSeparator, Cmd::CloseCompare});
    refreshCommandItems(m_pContextMenu, *owner);
    // Set until the menu hides; popup returns at once, so the flag cannot simply be cleared after
    // it.
    owner->m_bInContextMenu = true;
    connect(m_pContextMenu, &QMenu::aboutToHide, owner,
            [owner] { owner->m_bInContextMenu = false; });
    m_pContextMenu->popup(globalPos);
}
