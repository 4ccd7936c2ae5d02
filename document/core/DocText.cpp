/*
 * Keeps a text as lines together with a map of their byte sizes, a sentence table measured in
 * bytes, and one undo snapshot. Whole-text changes refill store and map and emit textReset; a
 * pane's edit goes through replaceLines, which narrows it, updates store, map and table, and then
 * emits edited. Store and map must describe the same lines, because placeOf combines both to turn
 * a byte position into a place in a line. Undo exchanges the present state with the snapshot
 * through setStore and setSentences.
 */
#include "DocText.h"

#include "PaneText.h"
#include "SentenceTable.h"
#include "TextChange.h"

#include <algorithm>

namespace {

// A place in a text kept as lines: a line, and units into it with its "\r\n".
struct LinePlace
{
    int line = 0;
    int offset = 0;
    bool operator<(const LinePlace& o) const
    {
        return line != o.line ? line < o.line : offset < o.offset;
    }
};

// Where the whole text's unitsAt(bytes) would be: a position inside a line
// break falls between its two units there too.
LinePlace placeOf(const CDocText& text, int bytes)
{
    const GbkPositionMap& map = text.positions();
    const GbkPositionMap::Location loc = map.locate(bytes);
    LinePlace place{loc.line, GbkPositionMap::unitsForBytes(text.line(loc.line), loc.bytesInLine)};
    const int past = std::max(bytes, 0) - map.lineStart(loc.line) - loc.bytesInLine;
    if (past > 0 && loc.line + 1 < text.lineCount())
        ++place.offset;
    return place;
}

LinePlace endOf(const CDocText& text)
{
    const int last = text.lineCount() - 1;
    return {last, int(text.line(last).size())};
}

// Each line but the last counts two units more for its break, and text and break are cut
// separately. Lines "ab" and "cd" from {0, 1} to {1, 1} give "b", the full break and "c"; from {0,
// 3} the first line adds only '\n'.
QString between(const CDocText& text, LinePlace a, LinePlace b)
{
    static const QString kBreak = QStringLiteral("\r\n");
    QString out;
    const int last = text.lineCount() - 1;
    for (int l = a.line; l <= b.line; ++l) {
        const QString line = text.line(l);
        const int size = int(line.size()) + (l < last ? 2 : 0);
        const int from = l == a.line ? a.offset : 0;
        const int to = l == b.line ? b.offset : size;
        const int inLine = std::min(to, int(line.size()));
        if (inLine > from)
            out += QStringView(line).mid(from, inLine - from);
        if (to > std::max(from, int(line.size())))
            out += QStringView(kBreak).mid(std::max(from - int(line.size()), 0),
                                           to - std::max(from, int(line.size())));
    }
    return out;
}

} // namespace

CDocText::CDocText(QObject* parent) : QObject(parent) {}

QString CDocText::text() const
{
    return m_strSetText.isNull() ? m_store.text() : m_strSetText;
}

QString CDocText::textOfBytes(int from, int to) const
{
    const LinePlace a = placeOf(*this, from);
    const LinePlace b = to < 0 ? endOf(*this) : placeOf(*this, to);
    return a < b ? between(*this, a, b) : QString();
}

qsizetype CDocText::tableBytes() const
{
    return m_map.heldBytes() +
           qsizetype((m_sentences.capacity() + m_undoSentences.capacity()) * sizeof(SentenceSpan));
}

void CDocText::setStore(CDocTextStore store)
{
    // The line sizes are read before the store is moved from.
    m_map.reset(store.lineBytes());
    m_store = std::move(store);
    m_retyped = {};
    setModified(false);
    Q_EMIT textReset();
}

void CDocText::setText(const QString& paneText)
{
    const QString text = PaneTextFromOutside(paneText);
    std::vector<int> bytes;
    m_store = CDocTextStore(text, &bytes);
    m_map.reset(bytes);
    m_retyped = {};
    setModified(false);
    // The panes take the text as it came rather than unpacking it again.
    m_strSetText = text;
    Q_EMIT textReset();
    m_strSetText = QString();
}

bool CDocText::replaceLines(int first, int removed, const QStringList& lines, int column, int tail,
                            const void* source)
{
    const int count = lineCount();
    first = std::clamp(first, 0, count - 1);
    removed = std::clamp(removed, 0, count - first);
    const TextChange change =
        NarrowTextChange(m_store.joined(first, removed, u"\n"), lines.join(u'\n'), column, tail);
    // An edit that narrows to nothing leaves the flag and the table alone and emits no signal.
    if (change.isEmpty())
        return false;

    Edit edit;
    edit.line = first + change.line;
    edit.column = change.column;
    edit.unitsRemoved = change.unitsRemoved;
    edit.inserted = change.inserted;
    // The text before the change is the same in both versions, so the old lines measure it.
    edit.bytePos = m_map.lineStart(edit.line) +
                   GbkPositionMap::textBytes(QStringView(line(edit.line)).left(edit.column));
    edit.bytesRemoved = JoinedTextBytes(change.removed);
    edit.bytesAdded = JoinedTextBytes(change.inserted);

    std::vector<int> bytes;
    bytes.reserve(std::size_t(lines.size()));
    for (const QString& l : lines)
        bytes.push_back(GbkPositionMap::textBytes(l));
    m_store.replaceLines(first, removed, lines);
    m_map.replaceLines(first, removed, bytes);

    m_retyped = m_bTrackEdits ? AdjustForChange(m_sentences, edit.bytePos, edit.bytesRemoved,
                                                edit.bytesAdded, m_retyped)
                              : RetypedEntry{};
    setModified(true);
    // Emitted last, so that slots find store, map and table already in the new state.
    Q_EMIT edited(edit, source);
    return true;
}

void CDocText::setSentences(SentenceTable table)
{
    m_sentences = std::move(table);
    m_retyped = {};
    Q_EMIT sentencesChanged();
}

void CDocText::setModified(bool modified)
{
    if (m_bModified == modified)
        return;
    m_bModified = modified;
    Q_EMIT modifiedChanged(modified);
}

void CDocText::TakeUndoSnapshot(int selectionStart, int selectionEnd)
{
    m_undoStore = m_store;
    m_undoSentences = m_sentences;
    m_nUndoSelStart = selectionStart;
    m_nUndoSelEnd = selectionEnd;
    m_bCanUndo = true;
    m_bSnapshotDue = false;
}

void CDocText::ResetUndo()
{
    m_undoStore = CDocTextStore();
    // The swap releases the table's memory, which clear() would keep and tableBytes would go on
    // counting.
    SentenceTable().swap(m_undoSentences);
    m_nUndoSelStart = 0;
    m_nUndoSelEnd = 0;
    m_bCanUndo = false;
    m_bSnapshotDue = true;
}

// The snapshot is copied out first because TakeUndoSnapshot overwrites it with the present state;
// a second undo therefore works as a redo. Call it only when canUndo() is true: after ResetUndo
// the snapshot is an empty text.
CDocText::UndoSelection CDocText::OnEditUndo(int selectionStart, int selectionEnd)
{
    CDocTextStore savedStore = m_undoStore;
    SentenceTable savedTable = m_undoSentences;
    const UndoSelection saved{m_nUndoSelStart, m_nUndoSelEnd};
    TakeUndoSnapshot(selectionStart, selectionEnd);
    // TakeUndoSnapshot has just cleared this; it is set again so that typing after an undo starts
    // a new snapshot.
    m_bSnapshotDue = true;
    // Undo replaces the whole text; it counts as an edit whenever the text differs.
    const bool modified = m_bModified || !(savedStore == m_store);
    // Worked out before setStore, which replaces m_store and clears the flag.
    setStore(std::move(savedStore));
    setSentences(std::move(savedTable));
    setModified(modified);
    return saved;
}
