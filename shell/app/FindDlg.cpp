/*
 * Runs a forward text search from a dialog that stays open beside the documents. The button leads
 * to findNext, which asks the callback for the current edit, announces the search through searched
 * and hands over to the static Search. Search takes its values as arguments and reads no dialog
 * state, so a search can be repeated without a dialog.
 */
#include "FindDlg.h"

#include "IPrompts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

CFindDlg::CFindDlg(const QString& text, int flags, IPrompts& prompts,
                   std::function<QPlainTextEdit*()> target, QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_target(std::move(target))
{
    setWindowTitle(tr("查找"));
    setModal(false);

    auto* label = new QLabel(tr("查找内容(&N):"), this);
    m_text = new QLineEdit(text, this);
    m_text->setObjectName(QStringLiteral("findText"));
    label->setBuddy(m_text);
    m_wholeWord = new QCheckBox(tr("全字匹配(&W)"), this);
    m_wholeWord->setObjectName(QStringLiteral("wholeWord"));
    m_wholeWord->setChecked(flags & WholeWord);
    m_matchCase = new QCheckBox(tr("区分大小写(&C)"), this);
    m_matchCase->setObjectName(QStringLiteral("matchCase"));
    m_matchCase->setChecked(flags & MatchCase);

    m_findButton = new QPushButton(tr("查找下一个(&F)"), this);
    m_findButton->setObjectName(QStringLiteral("findNext"));
    m_findButton->setDefault(true);
    auto* cancel = new QPushButton(tr("取消"), this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(m_text, 0, 1);
    layout->addWidget(m_findButton, 0, 2);
    layout->addWidget(m_wholeWord, 1, 0, 1, 2);
    layout->addWidget(cancel, 1, 2);
    layout->addWidget(m_matchCase, 2, 0, 1, 2);

    connect(m_findButton, &QPushButton::clicked, this, &CFindDlg::findNext);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_text, &QLineEdit::textChanged, this, &CFindDlg::updateButtons);
    // Called once by hand, since the text given at construction was set before textChanged was
    // connected.
    updateButtons();
}

QString CFindDlg::findText() const
{
    return m_text->text();
}

int CFindDlg::findFlags() const
{
    // Both boxes ticked give 4 | 2 = 6, none gives 0.
    return (m_matchCase->isChecked() ? MatchCase : 0) | (m_wholeWord->isChecked() ? WholeWord : 0);
}

void CFindDlg::updateButtons()
{
    m_findButton->setEnabled(!m_text->text().isEmpty());
}

bool CFindDlg::findNext()
{
    QPlainTextEdit* edit = m_target ? m_target() : nullptr;
    if (!edit || findText().isEmpty())
        return false;
    // Sent before the search, so that a text without a match is remembered as well.
    Q_EMIT searched(findText(), findFlags());
    return Search(*edit, findText(), findFlags(), m_prompts);
}

bool CFindDlg::Search(QPlainTextEdit& edit, const QString& text, int flags, IPrompts& prompts)
{
    if (text.isEmpty())
        return false;
    QTextDocument::FindFlags options;
    if (flags & MatchCase)
        options |= QTextDocument::FindCaseSensitively;
    if (flags & WholeWord)
        options |= QTextDocument::FindWholeWords;
    const QTextCursor selection = edit.textCursor();
    // The larger value is the selection's end whichever way it was dragged: anchor 8 and position
    // 5 start at 8, so the match already selected is not found again.
    const QTextCursor found =
        edit.document()->find(text, std::max(selection.anchor(), selection.position()), options);
    // The search does not wrap to the top; the edit's cursor has not been moved yet, so the old
    // selection stays.
    if (found.isNull()) {
        prompts.message(PromptIcon::Information, PromptButtons::Ok,
                        tr("找不到") + QLatin1Char('"') + text + QLatin1Char('"'));
        return false;
    }
    edit.setTextCursor(found);
    edit.ensureCursorVisible();
    return true;
}
