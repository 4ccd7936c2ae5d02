#pragma once
// One text pane of a document window. The pane keeps the characters it is
// given; every position it reports or accepts counts bytes of its GBK form
// (GbkPositionMap). It carries the sentence table, keeps it in step with
// pastes and cuts, and offers a one-level undo that restores text, table and
// selection together (an undo of an undo redoes).

#include "GbkPositionMap.h"
#include "SentenceSpan.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>

class CChildFrame;
struct CommandLook;
template <class Owner> class CommandTable;

class CParlexView : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit CParlexView(QWidget* parent = nullptr);

    void setFrame(CChildFrame* frame) { m_pFrame = frame; }
    CChildFrame* frame() const { return m_pFrame; }

    // Text with "\r\n" line breaks.
    QString text() const;
    void setText(const QString& text); // clears the modified flag
    int textBytes() const { return m_map.totalBytes(); }
    bool hasText() const;

    // Selection in bytes, start <= end.
    void getSelection(int& start, int& end) const;
    void setSelection(int start, int end);
    QString selectedPaneText() const;
    // Replaces the selection (or inserts at the caret) with text from outside.
    void replaceSelection(const QString& text);
    void appendText(const QString& text);

    int bytesOfUnits(int units) const;
    int unitsOfBytes(int bytes) const;
    int lineOfPosition(int bytes) const;
    int firstVisibleLine() const;
    void scrollLines(int lines);

    bool isModified() const;
    void setModified(bool modified);

    // Remembers the current text as the base of the next table shift.
    void storeSnapshot();
    // The table shift after a paste or cut.
    void AdjustTableAfterEdit();
    void TakeUndoSnapshot();
    void ResetUndo();
    bool canUndo() const { return m_bCanUndo; }

    void OnEditUndo();
    void OnEditCut();
    void OnEditCopy();
    void OnEditPaste();
    void OnEditSelectAll();
    void OnEditClear();
    bool canPaste() const;
    // Replacements of the replace dialog, edits like a paste: one undo step
    // each (all of a replace-all together), and the table shifted after every
    // replacement. False or 0 when the pane cannot be edited or nothing matched.
    bool ReplaceSelectionWith(const QString& text);
    int ReplaceAll(const QString& what, const QString& with, QTextDocument::FindFlags options);

    // mask bit 0 background, bit 1 text colour.
    void SetColours(const QColor& background, const QColor& text, int mask);
    void SetTextSize(int index);

    // Commands the pane handles (ParlexViewCommands.cpp); runCommand is false
    // when the command is not the pane's and does nothing while it is disabled.
    static const CommandLook* commandLook(int id);
    bool isCommandEnabled(int id, bool* checked = nullptr) const;
    bool runCommand(int id);

    // The context menu of the last right click (null when closed); for tests.
    QMenu* contextMenu() const { return m_pContextMenu; }
    void showContextMenu(const QPoint& globalPos);

    SentenceTable m_sentences;
    int m_nCodePage = 936;
    int m_nSyncStart = -1;
    int m_nSyncEnd = -1;
    // Byte length of the text when the table was last adjusted: the next paste
    // or cut shifts the table by the difference (a text that came back to the
    // same length shifts nothing, as the text itself would).
    int m_nSnapshotBytes = 0;
    bool m_bTrackEdits = true;
    bool m_bInContextMenu = false;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    static const CommandTable<CParlexView>& commands();

    CChildFrame* m_pFrame = nullptr;
    GbkPositionMap m_map;
    // Cleared by Qt when the menu goes, also while this pane is being destroyed.
    QPointer<QMenu> m_pContextMenu;

    bool m_bBackspaceRun = false;
    bool m_bDeleteRun = false;
    bool m_bImeRun = false;
    bool m_bSnapshotDue = true;
    bool m_bCanUndo = false;
    bool m_bSettingText = false;
    bool m_bTextAsSet = false;
    QString m_strTextAsSet;
    QString m_strUndoText;
    SentenceTable m_undoSentences;
    int m_nUndoSelStart = 0;
    int m_nUndoSelEnd = 0;

    void onContentsChange(int position, int removed, int added);
    void rebuildMap();
    bool comparisonShown() const;
    void pasteText(const QString& text);
    void shiftTableAt(int selectionStart, int selectionEnd);
    void syncPartner();
    bool handleEditKey(QKeyEvent* event);
};
