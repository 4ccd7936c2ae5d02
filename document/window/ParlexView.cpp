#include "ParlexView.h"

#include "ChildFrame.h"
#include "CommandIds.h"
#include "ComparePane.h"
#include "DisplaySettings.h"
#include "EditShift.h"
#include "PaneFont.h"
#include "PaneText.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

namespace {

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
    // Our own one-level undo is the only undo; the control's would undo behind the tables' back.
    document()->setUndoRedoEnabled(false);
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    connect(document(), &QTextDocument::contentsChange, this, &CParlexView::onContentsChange);
    rebuildMap();
}

QString CParlexView::text() const
{
    if (m_bTextAsSet)
        return m_strTextAsSet;
    QString out;
    out.reserve(document()->characterCount() + document()->blockCount());
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        if (b != document()->begin())
            out += QStringLiteral("\r\n");
        out += b.text();
    }
    return out;
}

void CParlexView::setText(const QString& text)
{
    const QString pane = PaneTextFromOutside(text);
    // The map comes from the text itself, not from a walk over the new blocks.
    m_bSettingText = true;
    setPlainText(pane);
    m_bSettingText = false;
    m_map.reset(GbkPositionMap::lineBytesOf(pane));
    // Until the first edit the text is the one given: reading it back costs nothing.
    m_strTextAsSet = pane;
    m_bTextAsSet = true;
    setModified(false);
}

bool CParlexView::hasText() const
{
    return document()->characterCount() > 1;
}

void CParlexView::rebuildMap()
{
    std::vector<int> bytes;
    bytes.reserve(std::size_t(document()->blockCount()));
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        bytes.push_back(GbkPositionMap::textBytes(b.text()));
    m_map.reset(bytes);
}

void CParlexView::onContentsChange(int position, int removed, int added)
{
    if (m_bSettingText)
        return;
    if (m_bTextAsSet) {
        m_bTextAsSet = false;
        m_strTextAsSet = QString();
    }
    QTextDocument* doc = document();
    const int oldCount = m_map.lineCount();
    const int newCount = doc->blockCount();
    QTextBlock first = doc->findBlock(position);
    QTextBlock last = doc->findBlock(position + added);
    if (!first.isValid() || !last.isValid()) {
        rebuildMap();
        return;
    }
    const int firstLine = first.blockNumber();
    const int lastLine = last.blockNumber();
    const int replaced = lastLine - firstLine + 1 + (oldCount - newCount);
    if (replaced < 0 || firstLine + replaced > oldCount) {
        rebuildMap();
        return;
    }
    std::vector<int> bytes;
    bytes.reserve(std::size_t(lastLine - firstLine + 1));
    for (QTextBlock b = first; b.isValid() && b.blockNumber() <= lastLine; b = b.next())
        bytes.push_back(GbkPositionMap::textBytes(b.text()));
    m_map.replaceLines(firstLine, replaced, bytes);
}

int CParlexView::bytesOfUnits(int units) const
{
    const QTextBlock block = document()->findBlock(std::max(units, 0));
    if (!block.isValid())
        return m_map.totalBytes();
    const QString line = block.text();
    const int inLine = std::clamp(units - block.position(), 0, int(line.size()));
    return m_map.lineStart(block.blockNumber()) +
           GbkPositionMap::textBytes(QStringView(line).left(inLine));
}

int CParlexView::unitsOfBytes(int bytes) const
{
    const GbkPositionMap::Location loc = m_map.locate(bytes);
    const QTextBlock block = document()->findBlockByNumber(loc.line);
    if (!block.isValid())
        return document()->characterCount() - 1;
    return block.position() + GbkPositionMap::unitsForBytes(block.text(), loc.bytesInLine);
}

void CParlexView::getSelection(int& start, int& end) const
{
    const QTextCursor c = textCursor();
    start = bytesOfUnits(c.selectionStart());
    end = c.selectionEnd() == c.selectionStart() ? start : bytesOfUnits(c.selectionEnd());
}

void CParlexView::setSelection(int start, int end)
{
    QTextCursor c(document());
    c.setPosition(unitsOfBytes(start));
    c.setPosition(unitsOfBytes(end), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

QString CParlexView::selectedPaneText() const
{
    QString s = textCursor().selectedText();
    s.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return s;
}

void CParlexView::replaceSelection(const QString& text)
{
    QTextCursor c = textCursor();
    c.insertText(PaneTextFromOutside(text));
    setTextCursor(c);
}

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

int CParlexView::firstVisibleLine() const
{
    return verticalScrollBar()->value();
}

void CParlexView::scrollLines(int lines)
{
    if (lines != 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + lines);
}

bool CParlexView::isModified() const
{
    return document()->isModified();
}

void CParlexView::setModified(bool modified)
{
    document()->setModified(modified);
}

bool CParlexView::comparisonShown() const
{
    return m_pFrame && m_pFrame->comparePane();
}

void CParlexView::syncPartner()
{
    if (m_pFrame)
        m_pFrame->SyncPartnerSelection(this);
}

void CParlexView::storeSnapshot()
{
    m_nSnapshotBytes = textBytes();
}

void CParlexView::TakeUndoSnapshot()
{
    m_strUndoText = text();
    m_undoSentences = m_sentences;
    getSelection(m_nUndoSelStart, m_nUndoSelEnd);
    m_bCanUndo = true;
    m_bSnapshotDue = false;
}

void CParlexView::ResetUndo()
{
    m_strUndoText.clear();
    m_strUndoText.squeeze();
    SentenceTable().swap(m_undoSentences);
    m_nUndoSelStart = 0;
    m_nUndoSelEnd = 0;
    m_bCanUndo = false;
    m_bSnapshotDue = true;
}

void CParlexView::OnEditUndo()
{
    if (!m_bCanUndo || isReadOnly() || comparisonShown())
        return;
    const QString savedText = m_strUndoText;
    const SentenceTable savedTable = m_undoSentences;
    const int savedStart = m_nUndoSelStart;
    const int savedEnd = m_nUndoSelEnd;
    const int firstLine = firstVisibleLine();

    TakeUndoSnapshot();
    m_bSnapshotDue = true;
    const bool changed = savedText != m_strUndoText;
    m_nSnapshotBytes = GbkPositionMap::textBytes(savedText);
    const bool wasModified = isModified();
    setPlainText(savedText);
    rebuildMap();
    // Undo replaces the whole text; it counts as an edit whenever the text differs.
    setModified(wasModified || changed);
    m_sentences = savedTable;
    setSelection(0, 0);
    setSelection(savedStart, savedEnd);
    verticalScrollBar()->setValue(firstLine);
}

void CParlexView::AdjustTableAfterEdit()
{
    if (!m_bTrackEdits)
        return;
    int start = 0;
    int end = 0;
    getSelection(start, end);
    shiftTableAt(start, end);
}

void CParlexView::shiftTableAt(int selectionStart, int selectionEnd)
{
    const int currentBytes = m_map.totalBytes();
    if (!m_sentences.empty() && m_pFrame && !m_pFrame->m_bNeverTranslated &&
        m_pFrame->m_bTranslated)
        ShiftTableForEdit(m_sentences, currentBytes - m_nSnapshotBytes, selectionStart,
                          selectionEnd);
    m_nSnapshotBytes = currentBytes;
}

bool CParlexView::ReplaceSelectionWith(const QString& text)
{
    if (isReadOnly() || comparisonShown())
        return false;
    pasteText(text);
    return true;
}

int CParlexView::ReplaceAll(const QString& what, const QString& with,
                            QTextDocument::FindFlags options)
{
    if (what.isEmpty() || isReadOnly() || comparisonShown())
        return 0;
    QTextCursor found = document()->find(what, 0, options);
    if (found.isNull())
        return 0;
    TakeUndoSnapshot();
    m_bSnapshotDue = true;
    const QString replacement = PaneTextFromOutside(with);
    int count = 0;
    int lastEnd = 0;
    // The caret moves once at the end; the table follows every replacement on its own.
    while (!found.isNull()) {
        found.insertText(replacement);
        lastEnd = found.position();
        const int caret = bytesOfUnits(lastEnd);
        if (m_bTrackEdits)
            shiftTableAt(caret, caret);
        ++count;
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

void CParlexView::pasteText(const QString& text)
{
    TakeUndoSnapshot();
    m_bSnapshotDue = true;
    QTextCursor c = textCursor();
    c.insertText(PaneTextFromOutside(text));
    setTextCursor(c);
    AdjustTableAfterEdit();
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
    if (comparisonShown() || isReadOnly() || !textCursor().hasSelection())
        return;
    TakeUndoSnapshot();
    m_bSnapshotDue = true;
    cut();
    AdjustTableAfterEdit();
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
        c.removeSelectedText();
        setTextCursor(c);
    }
}

bool CParlexView::canInsertFromMimeData(const QMimeData* source) const
{
    return source && source->hasText();
}

void CParlexView::insertFromMimeData(const QMimeData* source)
{
    // Every way text gets pasted goes through the plain-text paste, so the table follows.
    if (source && source->hasText() && !isReadOnly() && !comparisonShown())
        pasteText(source->text());
}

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

void CParlexView::SetTextSize(int index)
{
    const int line = firstVisibleLine();
    const QTextCursor selection = textCursor();
    const bool modified = isModified();
    setFont(PaneFont(index));
    setTextCursor(selection);
    verticalScrollBar()->setValue(line);
    setModified(modified);
}

bool CParlexView::handleEditKey(QKeyEvent* e)
{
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
    if (isCommandEnabled(command))
        runCommand(command);
    return true;
}

void CParlexView::keyPressEvent(QKeyEvent* e)
{
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    const int key = e->key();
    if (key == Qt::Key_Insert && mods == Qt::NoModifier) {
        e->accept(); // no overwrite mode
        return;
    }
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
    const QString typed = e->text();
    if (!typed.isEmpty() && typed.at(0).isPrint() && !(e->modifiers() & Qt::ControlModifier) &&
        m_bSnapshotDue && !isReadOnly())
        TakeUndoSnapshot();
    QPlainTextEdit::keyPressEvent(e);
}

void CParlexView::keyReleaseEvent(QKeyEvent* e)
{
    QPlainTextEdit::keyReleaseEvent(e);
    if (m_bImeRun)
        return;
    if (isNavigationKey(e->key())) {
        m_bSnapshotDue = true;
        syncPartner();
    }
}

void CParlexView::inputMethodEvent(QInputMethodEvent* e)
{
    if (!m_bImeRun && (!e->preeditString().isEmpty() || !e->commitString().isEmpty()) &&
        !isReadOnly()) {
        if (m_bSnapshotDue)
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
        // A press inside the selection would start dragging it.
        QTextCursor c = textCursor();
        if (c.hasSelection()) {
            c.clearSelection();
            setTextCursor(c);
        }
        QPlainTextEdit::mousePressEvent(e);
        QMetaObject::invokeMethod(this, &CParlexView::syncPartner, Qt::QueuedConnection);
        return;
    }
    if (e->button() == Qt::RightButton)
        syncPartner();
    QPlainTextEdit::mousePressEvent(e);
}

void CParlexView::mouseReleaseEvent(QMouseEvent* e)
{
    QPlainTextEdit::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton) {
        m_bBackspaceRun = false;
        m_bDeleteRun = false;
        m_bImeRun = false;
        m_bSnapshotDue = true;
        syncPartner();
    }
}

void CParlexView::contextMenuEvent(QContextMenuEvent* e)
{
    showContextMenu(e->globalPos());
    e->accept();
}
