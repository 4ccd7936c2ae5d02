#include "DocText.h"

#include "SentenceTable.h"
#include "TextChange.h"

#include <algorithm>

QString CDocText::Store::line(int index) const
{
    if (!isWhole)
        return lines[std::size_t(index)];
    const qsizetype from = starts[std::size_t(index)];
    const qsizetype to =
        std::size_t(index) + 1 < starts.size() ? starts[std::size_t(index) + 1] - 2 : whole.size();
    return whole.mid(from, to - from);
}

QString CDocText::Store::text() const
{
    if (isWhole)
        return whole;
    qsizetype size = 0;
    for (const QString& l : lines)
        size += l.size() + 2;
    QString out;
    out.reserve(size);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += QStringLiteral("\r\n");
        out += lines[i];
    }
    return out;
}

void CDocText::Store::splitWhole()
{
    if (!isWhole)
        return;
    std::vector<QString> split;
    split.reserve(starts.size());
    for (int i = 0; i < count(); ++i)
        split.push_back(line(i));
    lines = std::move(split);
    whole = QString();
    std::vector<qsizetype>().swap(starts);
    isWhole = false;
}

CDocText::CDocText(QObject* parent) : QObject(parent)
{
    m_store.lines.emplace_back();
}

QString CDocText::text() const
{
    return m_store.text();
}

QString CDocText::joinedLines(int first, int count) const
{
    QString out;
    for (int i = first; i < first + count; ++i) {
        if (i > first)
            out += u'\n';
        out += m_store.line(i);
    }
    return out;
}

void CDocText::setStore(Store store)
{
    std::vector<int> bytes;
    bytes.reserve(std::size_t(store.count()));
    for (int i = 0; i < store.count(); ++i)
        bytes.push_back(GbkPositionMap::textBytes(store.line(i)));
    m_store = std::move(store);
    if (m_store.count() == 0)
        m_store.lines.emplace_back();
    m_map.reset(bytes);
    m_retyped = {};
    setModified(false);
    Q_EMIT textReset();
}

void CDocText::setText(const QString& paneText)
{
    Store store;
    std::vector<int> bytes;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = paneText.indexOf(QStringLiteral("\r\n"), from);
        store.starts.push_back(from);
        bytes.push_back(GbkPositionMap::textBytes(
            QStringView(paneText).mid(from, (at < 0 ? paneText.size() : at) - from)));
        if (at < 0)
            break;
        from = at + 2;
    }
    store.whole = paneText;
    store.isWhole = true;
    m_store = std::move(store);
    m_map.reset(bytes);
    m_retyped = {};
    setModified(false);
    Q_EMIT textReset();
}

bool CDocText::replaceLines(int first, int removed, const QStringList& lines, int column, int tail,
                            const void* source)
{
    const int count = lineCount();
    first = std::clamp(first, 0, count - 1);
    removed = std::clamp(removed, 0, count - first);
    const TextChange change =
        NarrowTextChange(joinedLines(first, removed), lines.join(u'\n'), column, tail);
    if (change.isEmpty())
        return false;
    m_store.splitWhole();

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
    std::vector<QString>& own = m_store.lines;
    const auto at = own.begin() + first;
    if (removed == int(lines.size())) {
        std::copy(lines.begin(), lines.end(), at);
    } else {
        const auto after = own.erase(at, at + removed);
        own.insert(after, lines.begin(), lines.end());
    }
    if (own.empty())
        own.emplace_back();
    m_map.replaceLines(first, removed, bytes);

    m_retyped = m_bTrackEdits ? AdjustForChange(m_sentences, edit.bytePos, edit.bytesRemoved,
                                                edit.bytesAdded, m_retyped)
                              : RetypedEntry{};
    setModified(true);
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
    m_undoStore = Store();
    SentenceTable().swap(m_undoSentences);
    m_nUndoSelStart = 0;
    m_nUndoSelEnd = 0;
    m_bCanUndo = false;
    m_bSnapshotDue = true;
}

CDocText::UndoSelection CDocText::OnEditUndo(int selectionStart, int selectionEnd)
{
    Store savedStore = m_undoStore;
    SentenceTable savedTable = m_undoSentences;
    const UndoSelection saved{m_nUndoSelStart, m_nUndoSelEnd};
    TakeUndoSnapshot(selectionStart, selectionEnd);
    m_bSnapshotDue = true;
    // Undo replaces the whole text; it counts as an edit whenever the text differs.
    const bool modified = m_bModified || !(savedStore == m_store);
    setStore(std::move(savedStore));
    setSentences(std::move(savedTable));
    setModified(modified);
    return saved;
}
