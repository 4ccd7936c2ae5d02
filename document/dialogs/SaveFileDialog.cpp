/*
 * Joins an embedded file chooser with two radio groups, so that one confirmation settles path,
 * kind and encoding. Checking a kind runs applyKindRule(), which enables the encodings open to
 * that kind and checks the one its rule selects. Confirmation starts in the chooser: its done()
 * hands the path to confirmPath(), and only a path accepted there is stored and closes the dialog.
 * applyChoice() then writes the result back into the caller's settings.
 */
#include "SaveFileDialog.h"

#include "CodePage.h"
#include "FileListTexts.h"
#include "IPrompts.h"
#include "OneFileChooser.h"
#include "SaveForms.h"
#include "SaveKindRule.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

// The embedded chooser hands its confirmation to the dialog instead of
// closing, so that the dialog can ask before replacing a file.
class SaveFileChooser : public COneFileChooser
{
public:
    SaveFileChooser(CSaveFileDialog* owner) : COneFileChooser(owner), m_owner(owner) {}

    void done(int result) override
    {
        // Cancelling the chooser cancels the whole dialog; the chooser itself is not closed.
        if (result != QDialog::Accepted) {
            m_owner->reject();
            return;
        }
        // For a name with a quote this relies on accept() having filled m_strTyped before calling
        // done(). Returning early below leaves chooser and dialog open for another name.
        const QString path = chosenPath();
        if (path.isEmpty() || !m_owner->confirmPath(path))
            return;
        // confirmPath() has stored the path by now, so selectedPath() is ready when accept() ends
        // the dialog.
        QFileDialog::done(result);
        m_owner->accept();
    }

private:
    CSaveFileDialog* m_owner;
};

CSaveFileDialog::CSaveFileDialog(const SaveDialogContext& context, const QString& folder,
                                 const QString& proposedName, IPrompts& prompts, QWidget* parent)
    : QDialog(parent), m_context(context), m_prompts(prompts)
{
    setWindowTitle(tr("另存为"));
    setSizeGripEnabled(true);

    m_files = new SaveFileChooser(this);
    // Drops the window flag a dialog is born with, so that the chooser sits in the layout instead
    // of opening as a window of its own.
    m_files->setWindowFlags(Qt::Widget);
    m_files->setSizeGripEnabled(false);
    m_files->setOption(QFileDialog::DontUseNativeDialog);
    m_files->setOption(QFileDialog::DontConfirmOverwrite); // asked through the prompts
    m_files->setAcceptMode(QFileDialog::AcceptSave);
    m_files->setFileMode(QFileDialog::AnyFile);
    m_files->setDefaultSuffix(QStringLiteral("TXT"));
    m_files->setNameFilters({tr("文本文件(*.txt)"), tr("所有文件(*.*)")});
    m_files->setLabelText(QFileDialog::LookIn, tr("保存在:"));
    m_files->setLabelText(QFileDialog::FileName, tr("文件名(&N):"));
    m_files->setLabelText(QFileDialog::FileType, tr("保存类型(&T):"));
    m_files->setLabelText(QFileDialog::Accept, tr("保存(&S)"));
    m_files->setLabelText(QFileDialog::Reject, tr("取消"));
    FileListTexts::apply(*m_files);
    // With no folder given, the chooser stays in the directory it started with.
    if (!folder.isEmpty())
        m_files->setDirectory(folder);
    m_files->selectFile(proposedName);

    auto* kindBox = new QGroupBox(tr("存储选项"), this);
    auto* kindLayout = new QVBoxLayout(kindBox);
    m_kinds = new QButtonGroup(this);
    const QString kindNames[] = {tr("存储原文"), tr("存储译文"), tr("原文、译文对照存储")};
    for (int k = 0; k < 3; ++k) {
        auto* radio = new QRadioButton(kindNames[k], kindBox);
        radio->setObjectName(QStringLiteral("kind%1").arg(k));
        // The button id is the kind number used throughout: 0 original, 1 translation, 2 both side
        // by side.
        m_kinds->addButton(radio, k);
        kindLayout->addWidget(radio);
    }

    auto* codeBox = new QGroupBox(tr("选择编码"), this);
    auto* codeLayout = new QVBoxLayout(codeBox);
    m_encodings = new QButtonGroup(this);
    for (int e = 0; e < CodePage::kEncodingCount; ++e) {
        auto* radio = new QRadioButton(CodePage::encodingName(e), codeBox);
        radio->setObjectName(QStringLiteral("encoding%1").arg(e));
        // Here the id is the encoding index, the same one that indexes rule.enabled and that
        // CodePage converts to and from code pages.
        m_encodings->addButton(radio, e);
        codeLayout->addWidget(radio);
    }

    auto* options = new QHBoxLayout;
    options->addWidget(kindBox);
    options->addWidget(codeBox);
    options->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_files, 1);
    layout->addLayout(options);
    // Changing the window flags may hide a widget, so the chooser is shown explicitly.
    m_files->setVisible(true);

    const int kind = ProposedSaveKind(context.changedPanes, context.comparisonShown);
    // The toggle handler is not connected yet, so the rule for the first kind has to be applied by
    // hand.
    m_kinds->button(kind)->setChecked(true);
    applyKindRule(kind);
    // The proposed kind's own encoding is shown even when the rule disables it.
    const SaveKindRule rule = ruleFor(kind);
    if (QAbstractButton* radio = m_encodings->button(CodePage::toEncodingIndex(rule.codePage)))
        radio->setChecked(true);

    // Toggled, not clicked: keys and assistive tools check a button without clicking it.
    connect(m_kinds, &QButtonGroup::idToggled, this, [this](int kind, bool checked) {
        // One change of kind toggles two buttons, the old one off and the new one on; only the
        // latter may set the rule.
        if (checked)
            applyKindRule(kind);
    });
}

void CSaveFileDialog::applyKindRule(int kind)
{
    const SaveKindRule rule = ruleFor(kind);
    for (int e = 0; e < CodePage::kEncodingCount; ++e)
        m_encodings->button(e)->setEnabled(rule.enabled[size_t(e)]);
    // The result of button() is used without a test, so the rule must name an index from 0 to
    // kEncodingCount - 1. The group is exclusive, so this also unchecks the previous encoding.
    m_encodings->button(rule.selectedEncoding)->setChecked(true);
}

int CSaveFileDialog::saveKind() const
{
    return m_kinds->checkedId();
}

SaveKindRule CSaveFileDialog::ruleFor(int kind) const
{
    return ApplyKindRule(kind, m_context.originalCodePage, m_context.translationCodePage,
                         m_context.comparisonCodePage, m_context.direction);
}

int CSaveFileDialog::codePage() const
{
    // When the checked encoding is the one the text already has, its exact code page is returned
    // rather than the general one for that index. A big-endian UTF-16 translation thus stays
    // big-endian while UTF-16 is checked, but checking UTF-8 gives fromEncodingIndex(3).
    const int index = m_encodings->checkedId();
    const int kind = m_kinds->checkedId();
    const int current = kind >= 0 ? ruleFor(kind).codePage : CodePage::Gbk;
    return CodePage::toEncodingIndex(current) == index ? current
                                                       : CodePage::fromEncodingIndex(index);
}

void CSaveFileDialog::applyChoice(int& saveKind, int& originalCodePage, int& translationCodePage,
                                  int& comparisonCodePage) const
{
    const int kind = m_kinds->checkedId();
    if (kind < 0)
        return;
    // The kind is stored even if no encoding is checked; the code pages then stay as they were.
    // With kind 1 and an encoding checked, only translationCodePage changes.
    saveKind = kind;
    if (m_encodings->checkedId() < 0)
        return;
    if (kind == 0)
        originalCodePage = codePage();
    else if (kind == 1)
        translationCodePage = codePage();
    else
        comparisonCodePage = codePage();
}

void CSaveFileDialog::chooseKind(int kind)
{
    // click() toggles the button, so the rule for the new kind runs as it does for the user. A
    // number without a button is ignored.
    if (QAbstractButton* radio = m_kinds->button(kind))
        radio->click();
}

void CSaveFileDialog::chooseEncoding(int encodingIndex)
{
    // A disabled button ignores click(), so an encoding barred by the current kind cannot be
    // chosen this way.
    if (QAbstractButton* radio = m_encodings->button(encodingIndex))
        radio->click();
}

int CSaveFileDialog::checkedEncoding() const
{
    return m_encodings->checkedId();
}

bool CSaveFileDialog::isEncodingEnabled(int encodingIndex) const
{
    const QAbstractButton* radio = m_encodings->button(encodingIndex);
    // An index without a button counts as disabled.
    return radio && radio->isEnabled();
}

bool CSaveFileDialog::confirmPath(const QString& path)
{
    const QFileInfo info(path);
    const QString shown = QDir::toNativeSeparators(path);
    // A path that does not exist yet is accepted without a question.
    if (info.exists()) {
        // A read-only file is refused outright, before any offer to replace it.
        if (info.isFile() && !info.isWritable()) {
            m_prompts.message(PromptIcon::Warning, PromptButtons::Ok,
                              tr("%1\n此文件为只读文件。\n请使用其他文件名。").arg(shown),
                              windowTitle());
            return false;
        }
        if (m_prompts.message(PromptIcon::Warning, PromptButtons::YesNo,
                              tr("%1 已存在。\n要替换它吗？").arg(shown),
                              windowTitle()) != PromptAnswer::Yes)
            return false;
    }
    // The only place that sets m_path, so a refusal leaves it unchanged.
    m_path = path;
    return true;
}
