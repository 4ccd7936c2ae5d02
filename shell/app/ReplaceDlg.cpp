/*
 * Searches and edits whichever view the target function returns at the moment of each step, so no
 * view pointer is held between clicks. The buttons lead to findNext, replace and replaceAll, which
 * give up quietly when there is no view or no search text. Searching announces the text and flags
 * through the searched signal before it looks, so a failed search is announced too. The view's
 * selection is the only search position: Search starts from its end and leaves the match selected,
 * which is what the next replace tests.
 */
#include "ReplaceDlg.h"

#include "FindDlg.h"
#include "ParlexView.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CReplaceDlg::CReplaceDlg(const QString& text, int flags, std::function<CParlexView*()> target,
                         QWidget* parent)
    : QDialog(parent), m_target(std::move(target))
{
    setWindowTitle(tr("替换"));
    setModal(false);

    auto* findLabel = new QLabel(tr("查找内容(&N):"), this);
    m_find = new QLineEdit(text, this);
    m_find->setObjectName(QStringLiteral("findText"));
    findLabel->setBuddy(m_find);
    auto* replaceLabel = new QLabel(tr("替换为(&P):"), this);
    m_replace = new QLineEdit(this);
    m_replace->setObjectName(QStringLiteral("replaceText"));
    replaceLabel->setBuddy(m_replace);
    m_wholeWord = new QCheckBox(tr("全字匹配(&W)"), this);
    m_wholeWord->setChecked(flags & CFindDlg::WholeWord);
    m_matchCase = new QCheckBox(tr("区分大小写(&C)"), this);
    m_matchCase->setChecked(flags & CFindDlg::MatchCase);

    m_findButton = new QPushButton(tr("查找下一个(&F)"), this);
    // Makes Enter in the text fields search, not replace.
    m_findButton->setDefault(true);
    m_replaceButton = new QPushButton(tr("替换(&R)"), this);
    m_replaceAllButton = new QPushButton(tr("全部替换(&A)"), this);
    auto* cancel = new QPushButton(tr("取消"), this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(findLabel, 0, 0);
    layout->addWidget(m_find, 0, 1);
    layout->addWidget(m_findButton, 0, 2);
    layout->addWidget(replaceLabel, 1, 0);
    layout->addWidget(m_replace, 1, 1);
    layout->addWidget(m_replaceButton, 1, 2);
    layout->addWidget(m_wholeWord, 2, 0, 1, 2);
    layout->addWidget(m_replaceAllButton, 2, 2);
    layout->addWidget(m_matchCase, 3, 0, 1, 2);
    layout->addWidget(cancel, 3, 2);

    connect(m_findButton, &QPushButton::clicked, this, &CReplaceDlg::findNext);
    connect(m_replaceButton, &QPushButton::clicked, this, &CReplaceDlg::replace);
    connect(m_replaceAllButton, &QPushButton::clicked, this, &CReplaceDlg::replaceAll);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_find, &QLineEdit::textChanged, this, &CReplaceDlg::updateButtons);
    // The initial text was set before textChanged was connected, so the buttons need this first
    // update.
    updateButtons();
}

QString CReplaceDlg::proposal(const CParlexView& view, const QString& lastSearched)
{
    const QString selected = view.textCursor().selectedText();
    // QTextCursor gives a paragraph break as U+2029, not as a newline, so this is the test for a
    // selection over several lines.
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator))
        return selected;
    return lastSearched;
}

void CReplaceDlg::propose(const QString& text)
{
    m_find->setText(text);
    // Selected so that typing replaces the proposal.
    m_find->selectAll();
}

QString CReplaceDlg::findText() const
{
    return m_find->text();
}

QString CReplaceDlg::replaceText() const
{
    return m_replace->text();
}

void CReplaceDlg::setReplaceText(const QString& text)
{
    m_replace->setText(text);
}

// These bits are CFindDlg's, not Qt's; options() converts them before they reach QTextDocument.
int CReplaceDlg::findFlags() const
{
    return (m_matchCase->isChecked() ? CFindDlg::MatchCase : 0) |
           (m_wholeWord->isChecked() ? CFindDlg::WholeWord : 0);
}

void CReplaceDlg::updateButtons()
{
    // Only the search text counts; an empty replacement is allowed.
    const bool any = !m_find->text().isEmpty();
    m_findButton->setEnabled(any);
    m_replaceButton->setEnabled(any);
    m_replaceAllButton->setEnabled(any);
}

QTextDocument::FindFlags CReplaceDlg::options(int flags)
{
    QTextDocument::FindFlags result;
    if (flags & CFindDlg::MatchCase)
        result |= QTextDocument::FindCaseSensitively;
    if (flags & CFindDlg::WholeWord)
        result |= QTextDocument::FindWholeWords;
    return result;
}

// Looks from the end of the selection, then once more from the start of the text. With "ab ab" and
// the second "ab" selected, from is 5: nothing follows, and the second pass accepts the match
// ending at 2. A sole match that is already selected is found again and counts as success.
bool CReplaceDlg::Search(CParlexView& view, const QString& text, int flags)
{
    if (text.isEmpty())
        return false;
    const QTextCursor selection = view.textCursor();
    const int from = selection.selectionEnd();
    QTextCursor found = view.document()->find(text, from, options(flags));
    if (found.isNull()) {
        found = view.document()->find(text, 0, options(flags));
        // The first match from the start already reaches past the starting point, so none lies
        // wholly before it.
        if (!found.isNull() && found.selectionEnd() > from)
            found = QTextCursor();
    }
    if (found.isNull()) {
        QApplication::beep();
        return false;
    }
    view.setTextCursor(found);
    view.ensureCursorVisible();
    return true;
}

// An empty selection never matches, so the first press of replace on a bare caret just searches.
// With case ignored, a selected "Abc" matches the search text "abc".
bool CReplaceDlg::selectionMatches(const CParlexView& view) const
{
    const QString selected = view.textCursor().selectedText();
    const Qt::CaseSensitivity cs =
        m_matchCase->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    return !selected.isEmpty() && selected.compare(findText(), cs) == 0;
}

bool CReplaceDlg::findNext()
{
    CParlexView* view = m_target ? m_target() : nullptr;
    if (!view || findText().isEmpty())
        return false;
    Q_EMIT searched(findText(), findFlags());
    return Search(*view, findText(), findFlags());
}

// The result tells whether a next match was found, not whether something was replaced: replacing
// the last match can return false. A refused replacement stops here and leaves out the search.
bool CReplaceDlg::replace()
{
    CParlexView* view = m_target ? m_target() : nullptr;
    if (!view || findText().isEmpty())
        return false;
    if (selectionMatches(*view) && !view->ReplaceSelectionWith(replaceText()))
        return false;
    return findNext();
}

int CReplaceDlg::replaceAll()
{
    CParlexView* view = m_target ? m_target() : nullptr;
    if (!view || findText().isEmpty())
        return 0;
    // Sent here because this path does not go through findNext, which sends it for the other two
    // buttons.
    Q_EMIT searched(findText(), findFlags());
    const int count = view->ReplaceAll(findText(), replaceText(), options(findFlags()));
    if (count == 0)
        QApplication::beep();
    return count;
}
