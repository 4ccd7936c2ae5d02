#include "DocText.h"

#include "SentenceTable.h"
#include "TextChange.h"

#include <algorithm>

CDocText::CDocText(QObject* parent) : QObject(parent), m_lines(1) {}

QString CDocText::text() const
{
    qsizetype size = 0;
    for (const QString& l : m_lines)
        size += l.size() + 2;
    QString out;
    out.reserve(size);
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (i > 0)
            out += QStringLiteral("\r\n");
        out += m_lines[i];
    }
    return out;
}

QString CDocText::joinedLines(int first, int count) const
{
    QString out;
    for (int i = first; i < first + count; ++i) {
        if (i > first)
            out += u'\n';
        out += m_lines[std::size_t(i)];
    }
    return out;
}

void CDocText::setLines(std::vector<QString> lines)
{
    std::vector<int> bytes;
    bytes.reserve(lines.size());
    for (const QString& l : lines)
        bytes.push_back(GbkPositionMap::textBytes(l));
    m_lines = std::move(lines);
    if (m_lines.empty())
        m_lines.emplace_back();
    m_map.reset(bytes);
    setModified(false);
    Q_EMIT textReset();
}

void CDocText::setText(const QString& paneText)
{
    std::vector<QString> lines;
    std::vector<int> bytes;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = paneText.indexOf(QStringLiteral("\r\n"), from);
        lines.push_back(paneText.mid(from, at < 0 ? -1 : at - from));
        bytes.push_back(GbkPositionMap::textBytes(lines.back()));
        if (at < 0)
            break;
        from = at + 2;
    }
    m_lines = std::move(lines);
    m_map.reset(bytes);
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
    const auto at = m_lines.begin() + first;
    if (removed == int(lines.size())) {
        std::copy(lines.begin(), lines.end(), at);
    } else {
        const auto after = m_lines.erase(at, at + removed);
        m_lines.insert(after, lines.begin(), lines.end());
    }
    if (m_lines.empty())
        m_lines.emplace_back();
    m_map.replaceLines(first, removed, bytes);

    if (m_bTrackEdits && !m_sentences.empty()) {
        if (edit.bytesRemoved > 0)
            AdjustForDelete(m_sentences, edit.bytesRemoved, edit.bytePos);
        if (edit.bytesAdded > 0)
            AdjustForInsert(m_sentences, edit.bytesAdded, edit.bytePos);
    }
    setModified(true);
    Q_EMIT edited(edit, source);
    return true;
}

void CDocText::setSentences(SentenceTable table)
{
    m_sentences = std::move(table);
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
    m_undoLines = m_lines;
    m_undoSentences = m_sentences;
    m_nUndoSelStart = selectionStart;
    m_nUndoSelEnd = selectionEnd;
    m_bCanUndo = true;
    m_bSnapshotDue = false;
}

void CDocText::ResetUndo()
{
    std::vector<QString>().swap(m_undoLines);
    SentenceTable().swap(m_undoSentences);
    m_nUndoSelStart = 0;
    m_nUndoSelEnd = 0;
    m_bCanUndo = false;
    m_bSnapshotDue = true;
}

CDocText::UndoSelection CDocText::OnEditUndo(int selectionStart, int selectionEnd)
{
    std::vector<QString> savedLines = m_undoLines;
    SentenceTable savedTable = m_undoSentences;
    const UndoSelection saved{m_nUndoSelStart, m_nUndoSelEnd};
    TakeUndoSnapshot(selectionStart, selectionEnd);
    m_bSnapshotDue = true;
    // Undo replaces the whole text; it counts as an edit whenever the text differs.
    const bool modified = m_bModified || savedLines != m_lines;
    setLines(std::move(savedLines));
    setSentences(std::move(savedTable));
    setModified(modified);
    return saved;
}
