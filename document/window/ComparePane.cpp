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
        connect(text, &CDocText::edited, this, &CComparePane::scheduleRefresh);
        connect(text, &CDocText::textReset, this, &CComparePane::scheduleRefresh);
        connect(text, &CDocText::sentencesChanged, this, &CComparePane::scheduleRefresh);
    }
    // Runs build the tables in place and end with this.
    connect(doc, &CParlexDoc::translationStateChanged, this, &CComparePane::scheduleRefresh);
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
    m_pieces.clear();
    m_starts.assign(1, 0);
    clear();
    const QList<ComparisonPiece> pieces = currentPieces();
    replacePieces(0, 0, pieces, int(pieces.size()));
    m_pieces = pieces;
    QTextCursor start(document());
    setTextCursor(start);
}

void CComparePane::scheduleRefresh()
{
    if (!m_refreshTimer.isActive())
        m_refreshTimer.start();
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
    const QList<ComparisonPiece> pieces = currentPieces();
    const int oldCount = int(m_pieces.size());
    const int newCount = int(pieces.size());
    int first = 0;
    while (first < oldCount && first < newCount && samePiece(m_pieces[first], pieces[first]))
        ++first;
    int oldEnd = oldCount;
    int newEnd = newCount;
    while (oldEnd > first && newEnd > first &&
           samePiece(m_pieces[oldEnd - 1], pieces[newEnd - 1])) {
        --oldEnd;
        --newEnd;
    }
    if (first < oldEnd || first < newEnd)
        replacePieces(first, oldEnd, pieces, newEnd);
    m_pieces = pieces;
    m_refreshTimer.setInterval(
        std::clamp(int(took.elapsed()) * kRefreshShare, kRefreshDelayMs, kLongestDelayMs));
}

// Pieces [first, oldEnd) of the pane give way to pieces [first, newEnd).
void CComparePane::replacePieces(int first, int oldEnd, const QList<ComparisonPiece>& pieces,
                                 int newEnd)
{
    QTextCharFormat orgFormat;
    orgFormat.setForeground(m_crOriginal);
    QTextCharFormat transFormat;
    transFormat.setForeground(m_crTranslation);
    const std::size_t f = std::size_t(first);
    QTextCursor c(document());
    c.beginEditBlock();
    c.setPosition(m_starts[f]);
    c.setPosition(m_starts[std::size_t(oldEnd)], QTextCursor::KeepAnchor);
    c.removeSelectedText();
    std::vector<int> starts;
    starts.reserve(std::size_t(newEnd - first));
    for (int i = first; i < newEnd; ++i) {
        starts.push_back(c.position());
        const ComparisonPiece& piece = pieces[i];
        c.insertText(piece.text, piece.original ? orgFormat : transFormat);
    }
    c.endEditBlock();
    const int delta = c.position() - m_starts[std::size_t(oldEnd)];
    std::vector<int> tail(m_starts.begin() + oldEnd, m_starts.end());
    for (int& s : tail)
        s += delta;
    m_starts.resize(f);
    m_starts.insert(m_starts.end(), starts.begin(), starts.end());
    m_starts.insert(m_starts.end(), tail.begin(), tail.end());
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
