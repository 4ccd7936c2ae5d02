#pragma once
// One of a document's two texts (the original or the translation) with what
// belongs to it: its lines, the byte positions of its GBK form, its sentence
// table, the code page of its file, its modified flag and its one-level undo
// snapshot. Panes render it and hand every change of their widget text in;
// the text narrows the change to what really differs, shifts the table at
// that place, and announces the change so that other panes on the same text
// repeat it.

#include "DocTextStore.h"
#include "GbkPositionMap.h"
#include "SentenceSpan.h"
#include "SentenceTable.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

class CDocText : public QObject
{
    Q_OBJECT

public:
    struct Edit
    {
        int line = 0;         // line where the change starts
        int column = 0;       // units before it in that line
        int unitsRemoved = 0; // a line break counts one
        QString inserted;     // lines joined by '\n'
        int bytePos = 0;
        int bytesRemoved = 0;
        int bytesAdded = 0;
    };

    struct UndoSelection
    {
        int start = 0;
        int end = 0;
    };

    explicit CDocText(QObject* parent = nullptr);

    // Text with "\r\n" line breaks.
    QString text() const;
    int lineCount() const { return m_store.count(); }
    QString line(int index) const { return m_store.line(index); }
    const GbkPositionMap& positions() const { return m_map; }
    int textBytes() const { return m_map.totalBytes(); }
    bool hasText() const { return !m_store.isEmpty(); }
    // Bytes [from, to) (to < 0: the end) cut as the whole text would be, a
    // position inside a line break falling between its units; reads only
    // the lines they cover.
    QString textOfBytes(int from, int to) const;
    // Heap bytes of the position map and of the sentence tables (the undo
    // copy included), and of the lines; for the benchmarks.
    qsizetype tableBytes() const;
    qsizetype storeBytes() const { return m_store.heldBytes(); }
    // The lines as they are now: a copy shares the store's blocks, which never
    // change, so another thread may read it while this text goes on changing.
    CDocTextStore lines() const { return m_store; }

    // Replaces the whole text and clears the modified flag; the table is left
    // to the caller. Line breaks become "\r\n" as in a pane.
    void setText(const QString& paneText);
    // A pane's widget replaced lines [first, first + removed) by lines. The
    // change lies at or after unit column of line first and leaves the last
    // tail units of the last line alone. source is the pane, which does not
    // repeat its own change. False when nothing changed.
    bool replaceLines(int first, int removed, const QStringList& lines, int column, int tail,
                      const void* source);

    const SentenceTable& sentences() const { return m_sentences; }
    // For the translation runs, which build the tables in place.
    SentenceTable& sentences() { return m_sentences; }
    void setSentences(SentenceTable table);

    int codePage() const { return m_nCodePage; }
    void setCodePage(int codePage) { m_nCodePage = codePage; }
    // While clear, changes leave the table alone (a run builds it itself).
    bool trackEdits() const { return m_bTrackEdits; }
    void setTrackEdits(bool track)
    {
        m_bTrackEdits = track;
        m_retyped = {};
    }

    bool isModified() const { return m_bModified; }
    void setModified(bool modified);

    void TakeUndoSnapshot(int selectionStart, int selectionEnd);
    void ResetUndo();
    bool canUndo() const { return m_bCanUndo; }
    // The next typed character or composition takes a new snapshot.
    bool snapshotDue() const { return m_bSnapshotDue; }
    void setSnapshotDue(bool due) { m_bSnapshotDue = due; }
    // Swaps the present text, table and selection with the snapshot and
    // returns the selection to restore.
    UndoSelection OnEditUndo(int selectionStart, int selectionEnd);

Q_SIGNALS:
    // The whole text was replaced.
    void textReset();
    void edited(const CDocText::Edit& edit, const void* source);
    void sentencesChanged();
    void modifiedChanged(bool modified);

private:
    CDocTextStore m_store;
    // The text just set, answered while the panes render it.
    QString m_strSetText;
    GbkPositionMap m_map;
    SentenceTable m_sentences;
    RetypedEntry m_retyped;
    int m_nCodePage = 936;
    bool m_bTrackEdits = true;
    bool m_bModified = false;

    bool m_bCanUndo = false;
    bool m_bSnapshotDue = true;
    CDocTextStore m_undoStore;
    SentenceTable m_undoSentences;
    int m_nUndoSelStart = 0;
    int m_nUndoSelEnd = 0;

    void setStore(CDocTextStore store);
};
