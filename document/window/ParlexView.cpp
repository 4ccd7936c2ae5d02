/*
 * Shows a CDocText in a plain-text editor and keeps both in step. What the user changes in the
 * widget reaches onContentsChange, which hands the touched paragraphs to the text; the text's
 * textReset and edited signals come back to renderText and repeatEdit, and m_bRendering keeps that
 * drawing from being taken for a new edit. Selections and positions cross the class's methods as
 * byte counts of the text's GbkPositionMap, while Qt's cursors count UTF-16 units, so bytesOfUnits
 * and unitsOfBytes convert between them. Where an undo step begins, TakeUndoSnapshot has to run
 * before the text changes.
 */
#include "ParlexView.h"

#include "ChildFrame.h"
#include "CommandIds.h"
#include "ComparePane.h"
#include "DisplaySettings.h"
#include "PaneFont.h"
#include "PaneLayout.h"
#include "PaneText.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

namespace {

// Keys that move the caret without changing text; keyReleaseEvent ends the typing step and selects
// the partner sentence on them.
bool isNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

} // namespace

CParlexView::CParlexView(QWidget* parent) : QPlainTextEdit(parent)
{
    auto* text = new QTextDocument(this);
    // The layout goes in before setDocument, because QPlainTextEdit refuses a document whose
    // layout is not of its own plain-text kind.
    text->setDocumentLayout(new CPaneLayout(text));
    setDocument(text);
    // Our own one-level undo is the only undo; the control's would undo behind the tables' back.
    document()->setUndoRedoEnabled(false);
    // Text is dragged inside a pane only; files dropped on it go on to the main window.
    viewport()->setAcceptDrops(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    connect(document(), &QTextDocument::contentsChange, this, &CParlexView::onContentsChange);
    // The view starts with a text of its own, so the methods below can use m_pText without a null
    // check. As its parent is the view, setContent drops it when another text takes its place.
    setContent(new CDocText(this));
}

// Ownership follows the parent: a replaced text is deleted if it is this view's child, and
// otherwise only disconnected, since someone else holds it. The new text must not be null, because
// renderText reads it at once.
void CParlexView::setContent(CDocText* text)
{
    if (m_pText == text)
        return;
    if (m_pText) {
        // Without this the old text would go on redrawing the pane with its own changes.
        disconnect(m_pText, nullptr, this, nullptr);
        if (m_pText->parent() == this)
            m_pText->deleteLater();
    }
    m_pText = text;
    connect(m_pText, &CDocText::textReset, this, &CParlexView::renderText);
    connect(m_pText, &CDocText::edited, this, &CParlexView::repeatEdit);
    renderText();
}

QString CParlexView::text() const
{
    return m_pText->text();
}

void CParlexView::setText(const QString& text)
{
    m_pText->setText(text);
}

bool CParlexView::hasText() const
{
    return m_pText->hasText();
}

// Draws the whole text anew. setPlainText sends the caret and the scroll position to the top; the
// first visible line is put back here, the caret is not.
void CParlexView::renderText()
{
    const int line = firstVisibleLine();
    m_bRendering = true;
    setPlainText(m_pText->text());
    m_bRendering = false;
    verticalScrollBar()->setValue(line);
}

// Makes an edit of the shared text in this pane too, touching just the changed units, so the caret
// and scroll position need no full redraw. The source is the view that onContentsChange passed to
// replaceLines; that view already shows the edit and would otherwise apply it twice.
void CParlexView::repeatEdit(const CDocText::Edit& edit, const void* source)
{
    if (source == this)
        return;
    // A line this pane does not have means the two no longer match, and drawing everything again
    // brings them back together.
    const QTextBlock block = document()->findBlockByNumber(edit.line);
    if (!block.isValid()) {
        renderText();
        return;
    }
    const int position = block.position() + edit.column;
    QTextCursor c(document());
    c.setPosition(position);
    // characterCount includes the final paragraph separator, which a cursor cannot pass: for "abc"
    // it is 4 and the last valid position is 3.
    c.setPosition(std::min(position + edit.unitsRemoved, document()->characterCount() - 1),
                  QTextCursor::KeepAnchor);
    m_bRendering = true;
    if (edit.inserted.isEmpty())
        c.removeSelectedText();
    else
        c.insertText(edit.inserted);
    m_bRendering = false;
}

// Carries a change of the widget into the text. Qt's report gives a position and unit counts,
// while replaceLines wants whole lines: the first line, how many old lines are replaced, their new
// content, and how many units at either end are untouched.
void CParlexView::onContentsChange(int position, int removed, int added)
{
    Q_UNUSED(removed);
    // The change being drawn came from the text itself, so sending it back would record it a
    // second time.
    if (m_bRendering)
        return;
    // Only the paragraphs around the report are compared with the text; the
    // text finds the units that really differ there.
    QTextDocument* doc = document();
    const int oldCount = m_pText->lineCount();
    const int newCount = doc->blockCount();
    QTextBlock first = doc->findBlock(position);
    QTextBlock last = doc->findBlock(position + added);
    if (!last.isValid())
        last = doc->lastBlock();
    int firstLine = first.isValid() ? first.blockNumber() : 0;
    int lastLine = last.blockNumber();
    int replaced = lastLine - firstLine + 1 + (oldCount - newCount);
    int column = first.isValid() ? position - first.position() : 0;
    // Units after the change in the last paragraph; length() counts the separator, hence the 1.
    // Typing x after "ab" in "abcd" gives column 2 and tail 6 - 1 - 3 = 2, the "cd". A report
    // reaching past the end is held at 0.
    int tail = std::max(0, last.length() - 1 - (position + added - last.position()));
    // When the report does not fit the line counts, the whole document is compared with the whole
    // text, which is slower but needs no assumption about where the change was.
    if (!first.isValid() || replaced < 0 || firstLine + replaced > oldCount ||
        lastLine < firstLine) {
        first = doc->firstBlock();
        last = doc->lastBlock();
        firstLine = 0;
        lastLine = newCount - 1;
        replaced = oldCount;
        column = 0;
        tail = 0;
    }
    QStringList lines;
    lines.reserve(lastLine - firstLine + 1);
    for (QTextBlock b = first; b.isValid() && b.blockNumber() <= lastLine; b = b.next())
        lines.append(b.text());
    // Passing this view as the source lets its own repeatEdit skip the edit while other views on
    // the text follow it.
    m_pText->replaceLines(firstLine, replaced, lines, column, tail, this);
}

// Converts a cursor position to the text's byte position: the start of the paragraph plus the
// bytes of the units before the position. Three two-byte characters into a paragraph that starts
// at byte 100 give 106. A negative position counts as 0, one past the end gives the total.
int CParlexView::bytesOfUnits(int units) const
{
    const GbkPositionMap& map = m_pText->positions();
    const QTextBlock block = document()->findBlock(std::max(units, 0));
    if (!block.isValid())
        return map.totalBytes();
    const QString line = block.text();
    const int inLine = std::clamp(units - block.position(), 0, int(line.size()));
    return map.lineStart(block.blockNumber()) +
           GbkPositionMap::textBytes(QStringView(line).left(inLine));
}

// The way back from bytes to a cursor position. The map finds the line and the offset in it; if
// the document has no such block, the last cursor position is returned, so callers can pass the
// result straight to setPosition.
int CParlexView::unitsOfBytes(int bytes) const
{
    const GbkPositionMap::Location loc = m_pText->positions().locate(bytes);
    const QTextBlock block = document()->findBlockByNumber(loc.line);
    if (!block.isValid())
        return document()->characterCount() - 1;
    return block.position() + GbkPositionMap::unitsForBytes(block.text(), loc.bytesInLine);
}

// Gives the selection with start not above end, so which end the caret was at is lost. Without a
// selection both are the caret's position.
void CParlexView::getSelection(int& start, int& end) const
{
    const QTextCursor c = textCursor();
    start = bytesOfUnits(c.selectionStart());
    end = c.selectionEnd() == c.selectionStart() ? start : bytesOfUnits(c.selectionEnd());
}

// The anchor goes to start and the caret to end, and setTextCursor scrolls the caret into view;
// callers that must keep the scroll position restore it afterwards.
void CParlexView::setSelection(int start, int end)
{
    QTextCursor c(document());
    c.setPosition(unitsOfBytes(start));
    c.setPosition(unitsOfBytes(end), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

QString CParlexView::selectedPaneText() const
{
    // selectedText separates paragraphs with U+2029, which has to become a line break before the
    // text leaves the pane.
    QString s = textCursor().selectedText();
    s.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return s;
}

// Takes no undo snapshot and does not look at the read-only state, unlike ReplaceSelectionWith.
void CParlexView::replaceSelection(const QString& text)
{
    QTextCursor c = textCursor();
    c.insertText(PaneTextFromOutside(text));
    setTextCursor(c);
}

// Inserts through a cursor of its own, so a selection in the pane is not replaced. The text goes
// in as given, without PaneTextFromOutside, and reaches the CDocText through onContentsChange.
void CParlexView::appendText(const QString& text)
{
    QTextCursor c(document());
    c.movePosition(QTextCursor::End);
    c.insertText(text);
}

int CParlexView::lineOfPosition(int bytes) const
{
    const int units = unitsOfBytes(bytes);
    const QTextBlock block = document()->findBlock(units);
    if (!block.isValid())
        return 0;
    int line = block.firstLineNumber();
    const QTextLayout* layout = block.layout();
    if (layout && layout->lineCount() > 0) {
        const QTextLine l = layout->lineForTextPosition(units - block.position());
        if (l.isValid())
            line += l.lineNumber();
    }
    return line;
}

int CParlexView::caretPosition() const
{
    return bytesOfUnits(textCursor().position());
}

void CParlexView::paragraphOf(int bytes, int& start, int& end) const
{
    const GbkPositionMap& map = m_pText->positions();
    const int line = map.locate(bytes).line;
    start = map.lineStart(line);
    end = start + map.lineBytes(line);
}

// A mark carries its own copy of the format, so one already shown has to be recoloured as well.
void CParlexView::setHighlightColour(const QColor& colour)
{
    m_crHighlight = colour;
    QList<QTextEdit::ExtraSelection> marks = extraSelections();
    for (QTextEdit::ExtraSelection& mark : marks)
        mark.format.setBackground(colour);
    setExtraSelections(marks);
}

// Marks one sentence in place of any earlier mark; a null or empty span removes the mark. The mark
// is an extra selection, so neither the text nor the user's selection changes.
void CParlexView::highlightSentence(const SentenceSpan* span)
{
    if (!span || span->length <= 0) {
        if (!extraSelections().isEmpty())
            setExtraSelections({});
        return;
    }
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(document());
    mark.cursor.setPosition(unitsOfBytes(span->start));
    mark.cursor.setPosition(unitsOfBytes(span->end()), QTextCursor::KeepAnchor);
    mark.format.setBackground(m_crHighlight);
    setExtraSelections({mark});
}

// Read from the mark's cursor, which Qt shifts as text is edited, so the range can differ from the
// span first given. No mark, or one whose text has been deleted, gives -1 for both.
QPair<int, int> CParlexView::highlightedSentence() const
{
    const QList<QTextEdit::ExtraSelection> marks = extraSelections();
    if (marks.isEmpty() || !marks.first().cursor.hasSelection())
        return {-1, -1};
    const QTextCursor& c = marks.first().cursor;
    return {bytesOfUnits(c.selectionStart()), bytesOfUnits(c.selectionEnd())};
}

int CParlexView::firstVisibleLine() const
{
    return verticalScrollBar()->value();
}

void CParlexView::showEnd()
{
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void CParlexView::scrollLines(int lines)
{
    if (lines != 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + lines);
}

// The flag belongs to the text, so views sharing one text agree on it.
bool CParlexView::isModified() const
{
    return m_pText->isModified();
}

void CParlexView::setModified(bool modified)
{
    m_pText->setModified(modified);
}

bool CParlexView::comparisonShown() const
{
    // One built out of sight for printing covers nothing.
    return m_pFrame && m_pFrame->comparePane() && !m_pFrame->comparePane()->isHidden();
}

void CParlexView::syncPartner()
{
    if (m_pFrame)
        m_pFrame->SyncPartnerSelection(this);
}

// The selection is stored with the text so that OnEditUndo can put it back.
void CParlexView::TakeUndoSnapshot()
{
    int start = 0;
    int end = 0;
    getSelection(start, end);
    m_pText->TakeUndoSnapshot(start, end);
}

void CParlexView::ResetUndo()
{
    m_pText->ResetUndo();
}

// The present selection is handed over and the one saved with the snapshot comes back to be set.
void CParlexView::OnEditUndo()
{
    if (!m_pText->canUndo() || isReadOnly() || comparisonShown())
        return;
    int start = 0;
    int end = 0;
    getSelection(start, end);
    const int firstLine = firstVisibleLine();
    const CDocText::UndoSelection saved = m_pText->OnEditUndo(start, end);
    setSelection(0, 0);
    setSelection(saved.start, saved.end);
    // Setting the selection may scroll to the caret, so the scroll position is restored last.
    verticalScrollBar()->setValue(firstLine);
}

bool CParlexView::ReplaceSelectionWith(const QString& text)
{
    if (isReadOnly() || comparisonShown())
        return false;
    pasteText(text);
    return true;
}

// Searches forward from the start, so options must not contain FindBackward. Returns the number of
// replacements, 0 also when editing is refused.
int CParlexView::ReplaceAll(const QString& what, const QString& with,
                            QTextDocument::FindFlags options)
{
    if (what.isEmpty() || isReadOnly() || comparisonShown())
        return 0;
    QTextCursor found = document()->find(what, 0, options);
    if (found.isNull())
        return 0;
    // Taken once, and only after a first match, so the replacements undo together and a search
    // without a match leaves the existing undo step alone.
    TakeUndoSnapshot();
    m_pText->setSnapshotDue(true);
    const QString replacement = PaneTextFromOutside(with);
    int count = 0;
    int lastEnd = 0;
    // The caret moves once at the end; the table follows every replacement on its own.
    while (!found.isNull()) {
        found.insertText(replacement);
        lastEnd = found.position();
        ++count;
        // Going on behind the inserted text keeps a replacement that contains the search text from
        // being found again: "a" to "aa" in "aba" ends after 2 replacements with "aabaa".
        found = document()->find(what, lastEnd, options);
    }
    QTextCursor caret(document());
    caret.setPosition(lastEnd);
    setTextCursor(caret);
    return count;
}

bool CParlexView::canPaste() const
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return !isReadOnly() && data && data->hasText();
}

// Callers check the read-only state and the comparison first; here the text goes in regardless.
// The snapshot precedes the change, and marking the next one due keeps later typing out of the
// paste's undo step.
void CParlexView::pasteText(const QString& text)
{
    TakeUndoSnapshot();
    m_pText->setSnapshotDue(true);
    QTextCursor c = textCursor();
    c.insertText(PaneTextFromOutside(text));
    setTextCursor(c);
}

void CParlexView::OnEditPaste()
{
    if (comparisonShown() || isReadOnly())
        return;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return;
    pasteText(data->text());
}

void CParlexView::OnEditCut()
{
    // An empty selection stops here, before the snapshot, so a cut of nothing does not cost the
    // user the undo step.
    if (comparisonShown() || isReadOnly() || !textCursor().hasSelection())
        return;
    TakeUndoSnapshot();
    m_pText->setSnapshotDue(true);
    cut();
}

void CParlexView::OnEditCopy()
{
    if (CComparePane* pane = m_pFrame ? m_pFrame->comparePane() : nullptr)
        pane->copy();
    else
        copy();
}

void CParlexView::OnEditSelectAll()
{
    if (CComparePane* pane = m_pFrame ? m_pFrame->comparePane() : nullptr)
        pane->selectAll();
    else
        selectAll();
}

void CParlexView::OnEditClear()
{
    if (isReadOnly() || comparisonShown())
        return;
    QTextCursor c = textCursor();
    if (c.hasSelection()) {
        // Its own undo step, as a cut is; else undo would also take back what was typed before.
        TakeUndoSnapshot();
        m_pText->setSnapshotDue(true);
        c.removeSelectedText();
        setTextCursor(c);
    }
}

bool CParlexView::canInsertFromMimeData(const QMimeData* source) const
{
    return source && source->hasText();
}

// Qt calls this for copy, cut and drag alike, so all three give the same plain text.
QMimeData* CParlexView::createMimeDataFromSelection() const
{
    return plainMimeData(textCursor().selectedText());
}

QMimeData* CParlexView::plainMimeData(QString selected)
{
    // Qt's plain text of a selection has its no-break spaces as spaces and its
    // line separators as line breaks, so a cut and paste changed the text.
    selected.replace(QChar::ParagraphSeparator, u'\n');
    auto* data = new QMimeData;
    data->setText(selected);
    return data;
}

void CParlexView::insertFromMimeData(const QMimeData* source)
{
    // Every way text gets pasted goes through the plain-text paste, so the table follows.
    if (source && source->hasText() && !isReadOnly() && !comparisonShown())
        pasteText(source->text());
}

bool CParlexView::MoveSelectionTo(int target)
{
    return dragSelectionTo(target, true);
}

bool CParlexView::CopySelectionTo(int target)
{
    return dragSelectionTo(target, false);
}

// Target is a byte position counted before anything is removed. A target inside the selection or
// at either edge is refused, as nothing would move. Afterwards the dragged text is selected at its
// new place.
bool CParlexView::dragSelectionTo(int target, bool move)
{
    int a = 0;
    int b = 0;
    getSelection(a, b);
    if (a == b || isReadOnly() || comparisonShown() || (target >= a && target <= b))
        return false;
    QString dragged = selectedPaneText();
    dragged.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    TakeUndoSnapshot();
    m_pText->setSnapshotDue(true);
    // A move is two changes, so that each shifts the table where it happened.
    QTextCursor c = textCursor();
    // Removing the selection shifts what lies behind it. Moving bytes 10 to 14 to target 20
    // inserts at 16 and ends with 16 to 20 selected; a copy inserts at 20, and a target before the
    // selection stays as it is.
    int to = target;
    if (move) {
        c.removeSelectedText();
        if (target > b)
            to = target - (b - a);
    }
    setSelection(to, to);
    c = textCursor();
    c.insertText(dragged);
    setTextCursor(c);
    setSelection(to, bytesOfUnits(c.position()));
    return true;
}

bool CParlexView::isOwnDrag(const QDropEvent* e) const
{
    return e->source() == this || e->source() == viewport();
}

void CParlexView::dragEnterEvent(QDragEnterEvent* e)
{
    if (isOwnDrag(e) && !isReadOnly())
        QPlainTextEdit::dragEnterEvent(e);
    else
        e->ignore();
}

void CParlexView::dragMoveEvent(QDragMoveEvent* e)
{
    if (isOwnDrag(e) && !isReadOnly())
        QPlainTextEdit::dragMoveEvent(e);
    else
        e->ignore();
}

void CParlexView::dropEvent(QDropEvent* e)
{
    if (!isOwnDrag(e)) {
        e->ignore();
        return;
    }
    const int target = bytesOfUnits(cursorForPosition(e->position().toPoint()).position());
    // Ctrl makes the drag a copy, as in any text field.
    if (e->proposedAction() == Qt::CopyAction)
        CopySelectionTo(target);
    else
        MoveSelectionTo(target);
    // Done here as a move; the drag's own end must not remove anything more.
    e->setDropAction(Qt::CopyAction);
    e->accept();
    // The drop ends the press that started the drag, which sees no release.
    syncPartner();
}

// Bit 1 of mask applies the background and bit 2 the text colour, so 3 sets both; a colour whose
// bit is missing keeps its present value.
void CParlexView::SetColours(const QColor& background, const QColor& text, int mask)
{
    if (mask == 0)
        return;
    QPalette pal = palette();
    if (mask & 1)
        pal.setColor(QPalette::Base, background);
    if (mask & 2)
        pal.setColor(QPalette::Text, text);
    setPalette(pal);
}

void CParlexView::setScript(PaneScript script)
{
    if (script == m_script)
        return;
    m_script = script;
    SetTextSize(m_nTextSize);
}

// A new font lays the text out again, so the caret, the first visible line and the modified flag
// are saved before and restored after: changing the size is not an edit.
void CParlexView::SetTextSize(int index)
{
    const int line = firstVisibleLine();
    const QTextCursor selection = textCursor();
    const bool modified = isModified();
    m_nTextSize = index;
    setFont(PaneFont(index, m_script));
    setTextCursor(selection);
    verticalScrollBar()->setValue(line);
    setModified(modified);
}

// Returns true when the key was an editing command, and keyPressEvent then stops, so the base
// class does not run its own version past the undo snapshots.
bool CParlexView::handleEditKey(QKeyEvent* e)
{
    // Keys on the numeric keypad carry an extra modifier, which would make the exact comparisons
    // below fail.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const int key = e->key();
    int command = 0;
    if (e->matches(QKeySequence::Undo) || (key == Qt::Key_Backspace && mods == Qt::AltModifier))
        command = Cmd::EditUndo;
    else if (e->matches(QKeySequence::Redo))
        return true; // there is no redo apart from undoing the undo
    else if (e->matches(QKeySequence::Cut) || (key == Qt::Key_Delete && mods == Qt::ShiftModifier))
        command = Cmd::EditCut;
    else if (e->matches(QKeySequence::Copy) ||
             (key == Qt::Key_Insert && mods == Qt::ControlModifier))
        command = Cmd::EditCopy;
    else if (e->matches(QKeySequence::Paste) ||
             (key == Qt::Key_Insert && mods == Qt::ShiftModifier))
        command = Cmd::EditPaste;
    else if (e->matches(QKeySequence::SelectAll))
        command = Cmd::EditSelectAll;
    else if (key == Qt::Key_Delete && mods == Qt::ControlModifier)
        command = Cmd::EditClear;
    if (command == 0)
        return false;
    // A disabled command still uses up its key.
    if (isCommandEnabled(command))
        runCommand(command);
    return true;
}

void CParlexView::keyPressEvent(QKeyEvent* e)
{
    // Alt counts: Alt+Backspace is undo, and must not start a run of deletions first.
    const Qt::KeyboardModifiers mods =
        e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    const int key = e->key();
    if (key == Qt::Key_Insert && mods == Qt::NoModifier) {
        e->accept(); // no overwrite mode
        return;
    }
    // A run of Backspaces shares the snapshot taken before its first one, and so does a run of
    // Deletes. Three Backspaces followed by two Deletes take two snapshots; any other key ends
    // both runs.
    if (key == Qt::Key_Backspace && mods == Qt::NoModifier && !isReadOnly()) {
        if (!m_bBackspaceRun) {
            TakeUndoSnapshot();
            m_bBackspaceRun = true;
        }
        m_bDeleteRun = false;
        m_bImeRun = false;
    } else if (key == Qt::Key_Delete && mods == Qt::NoModifier && !isReadOnly()) {
        if (!m_bDeleteRun) {
            TakeUndoSnapshot();
            m_bDeleteRun = true;
        }
        m_bBackspaceRun = false;
        m_bImeRun = false;
    } else {
        m_bBackspaceRun = false;
        m_bDeleteRun = false;
        m_bImeRun = false;
    }
    if (handleEditKey(e))
        return;
    // Backspace yields a control character that is not printable, so it does not count as typed
    // and its run's snapshot is not followed by another here.
    const QString typed = e->text();
    // A typed character, Enter and Tab included, starts an undo step when one is due.
    const bool character =
        !typed.isEmpty() && (typed.at(0).isPrint() || typed.at(0) == u'\r' || typed.at(0) == u'\t');
    if (character && !(e->modifiers() & Qt::ControlModifier) && m_pText->snapshotDue() &&
        !isReadOnly())
        TakeUndoSnapshot();
    QPlainTextEdit::keyPressEvent(e);
}

void CParlexView::keyReleaseEvent(QKeyEvent* e)
{
    QPlainTextEdit::keyReleaseEvent(e);
    // During a composition the arrow keys serve the input method, so their release neither ends
    // the undo step nor moves the partner's selection.
    if (m_bImeRun)
        return;
    if (isNavigationKey(e->key())) {
        m_pText->setSnapshotDue(true);
        syncPartner();
    }
}

// A composition is one run: a due snapshot is taken at its first event, before the base class
// changes the text, and the run ends when the preedit is empty. A commit without preedit starts
// and ends a run in one event; an event with neither starts none.
void CParlexView::inputMethodEvent(QInputMethodEvent* e)
{
    if (!m_bImeRun && (!e->preeditString().isEmpty() || !e->commitString().isEmpty()) &&
        !isReadOnly()) {
        if (m_pText->snapshotDue())
            TakeUndoSnapshot();
        m_bImeRun = true;
        m_bBackspaceRun = false;
        m_bDeleteRun = false;
    }
    QPlainTextEdit::inputMethodEvent(e);
    if (e->preeditString().isEmpty())
        m_bImeRun = false;
}

void CParlexView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        QPlainTextEdit::mousePressEvent(e);
        // Queued, so the partner is selected from the event loop once the press has been handled.
        QMetaObject::invokeMethod(this, &CParlexView::syncPartner, Qt::QueuedConnection);
        return;
    }
    if (e->button() == Qt::RightButton)
        syncPartner();
    QPlainTextEdit::mousePressEvent(e);
}

// The click may have moved the caret, so deletion runs end and the next typed character begins a
// new undo step.
void CParlexView::mouseReleaseEvent(QMouseEvent* e)
{
    QPlainTextEdit::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton) {
        m_bBackspaceRun = false;
        m_bDeleteRun = false;
        m_bImeRun = false;
        m_pText->setSnapshotDue(true);
        syncPartner();
    }
}

// Handling the event here keeps the editor's standard menu from opening.
void CParlexView::contextMenuEvent(QContextMenuEvent* e)
{
    showContextMenu(e->globalPos());
    e->accept();
}
