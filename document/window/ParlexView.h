#pragma once
// One text pane of a document window: it renders one of the document's texts
// (CDocText) and hands every change of its widget text to it, which keeps the
// sentence table in step; other panes on the same text repeat the change. The
// pane keeps the characters it is given; every position it reports or accepts
// counts bytes of its GBK form. It offers the text's one-level undo, which
// restores text, table and selection together (an undo of an undo redoes).

#include "DocText.h"
#include "PaneFont.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>

class CChildFrame;
struct CommandLook;
template <class Owner> class CCommandTable;

class CParlexView : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit CParlexView(QWidget* parent = nullptr);

    void setFrame(CChildFrame* frame) { m_pFrame = frame; }
    CChildFrame* frame() const { return m_pFrame; }
    // The text the pane shows; a pane without one shows a text of its own.
    void setContent(CDocText* text);
    CDocText* content() const { return m_pText; }
    const SentenceTable& sentences() const { return m_pText->sentences(); }
    SentenceTable& sentences() { return m_pText->sentences(); }

    // Text with "\r\n" line breaks.
    QString text() const;
    void setText(const QString& text); // clears the modified flag
    int textBytes() const { return m_pText->textBytes(); }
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
    // The caret in bytes, and the bytes of the paragraph it is in.
    int caretPosition() const;
    void paragraphOf(int bytes, int& start, int& end) const;

    // The light background over the sentence of the caret or its partner.
    void setHighlightColour(const QColor& colour);
    void highlightSentence(const SentenceSpan* span); // null clears it
    // The highlighted bytes, or (-1, -1) when nothing is highlighted.
    QPair<int, int> highlightedSentence() const;
    int firstVisibleLine() const;
    void scrollLines(int lines);
    // Scrolls so that the end of the text is in view.
    void showEnd();

    bool isModified() const;
    void setModified(bool modified);

    void TakeUndoSnapshot();
    void ResetUndo();
    bool canUndo() const { return m_pText->canUndo(); }

    void OnEditUndo();
    void OnEditCut();
    void OnEditCopy();
    void OnEditPaste();
    void OnEditSelectAll();
    void OnEditClear();
    bool canPaste() const;
    // Replacements of the replace dialog, edits like a paste: one undo step
    // each (all of a replace-all together). False or 0 when the pane cannot be
    // edited or nothing matched.
    bool ReplaceSelectionWith(const QString& text);
    int ReplaceAll(const QString& what, const QString& with, QTextDocument::FindFlags options);
    // Moves the selection to byte position target (a drag inside the pane):
    // one undo step of two changes. False when there is nothing to move.
    bool MoveSelectionTo(int target);
    // The same with Ctrl held: a copy of the selection goes to target.
    bool CopySelectionTo(int target);

    // mask bit 0 background, bit 1 text colour.
    void SetColours(const QColor& background, const QColor& text, int mask);
    void SetTextSize(int index);
    // The glyph forms of the pane's text (Japanese, Simplified or Traditional).
    void setScript(PaneScript script);

    // Commands the pane handles (ParlexViewCommands.cpp); runCommand is false
    // when the command is not the pane's and does nothing while it is disabled.
    static const CommandLook* commandLook(int id);
    bool isCommandEnabled(int id, bool* checked = nullptr) const;
    bool runCommand(int id);

    // The context menu of the last right click (null when closed); for tests.
    QMenu* contextMenu() const { return m_pContextMenu; }
    void showContextMenu(const QPoint& globalPos);

    // The clipboard's form of a cursor's selected text: its characters as they
    // are, paragraph ends as line breaks.
    static QMimeData* plainMimeData(QString selected);

    int m_nSyncStart = -1;
    int m_nSyncEnd = -1;
    bool m_bInContextMenu = false;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    QMimeData* createMimeDataFromSelection() const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    static const CCommandTable<CParlexView>& commands();

    CChildFrame* m_pFrame = nullptr;
    PaneScript m_script = PaneScript::Simplified;
    int m_nTextSize = 2;
    CDocText* m_pText = nullptr;
    // Cleared by Qt when the menu goes, also while this pane is being destroyed.
    QPointer<QMenu> m_pContextMenu;
    QColor m_crHighlight;

    bool m_bBackspaceRun = false;
    bool m_bDeleteRun = false;
    bool m_bImeRun = false;
    // Set while the pane repeats a change of its text, which is not handed back.
    bool m_bRendering = false;

    void onContentsChange(int position, int removed, int added);
    void renderText();
    void repeatEdit(const CDocText::Edit& edit, const void* source);
    bool comparisonShown() const;
    bool isOwnDrag(const QDropEvent* event) const;
    bool dragSelectionTo(int target, bool move);
    void pasteText(const QString& text);
    void syncPartner();
    bool handleEditKey(QKeyEvent* event);
};
