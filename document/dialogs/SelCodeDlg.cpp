/*
 * Shows the start of a file in a chosen encoding and settles the code page for reading it.
 * DecideCodePage() answers straight from the detection or a default when no question is wanted;
 * otherwise it builds the dialog, loads the preview and runs it through the prompts. The raw bytes
 * are kept, so each click on an encoding decodes them anew. done() copies the final state of the
 * widgets into the fields that the decision reads.
 */
#include "SelCodeDlg.h"

#include "CodePage.h"
#include "IPrompts.h"
#include "OkCancelButtons.h"
#include "TextFileCodec.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// A defCode out of range, such as -1, becomes 0, so the button looked up below for m_nCode exists.
CSelCodeDlg::CSelCodeDlg(int defCode, QWidget* parent)
    : QDialog(parent), m_nCode(defCode >= 0 && defCode < CodePage::kEncodingCount ? defCode : 0)
{
    setWindowTitle(tr("选择编码"));

    auto* label = new QLabel(tr("预览"), this);
    m_preview = new QPlainTextEdit(this);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setAccessibleName(tr("预览"));
    m_preview->setReadOnly(true);
    m_preview->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_preview->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_preview->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_preview->setMinimumSize(420, 220);
    label->setBuddy(m_preview);

    auto* group = new QGroupBox(tr("编码"), this);
    auto* groupLayout = new QVBoxLayout(group);
    m_codes = new QButtonGroup(this);
    for (int i = 0; i < CodePage::kEncodingCount; ++i) {
        auto* radio = new QRadioButton(CodePage::encodingName(i), group);
        radio->setObjectName(QStringLiteral("code%1").arg(i));
        m_codes->addButton(radio, i);
        groupLayout->addWidget(radio);
    }
    groupLayout->addStretch();
    m_codes->button(m_nCode)->setChecked(true);

    m_promptBox = new QCheckBox(tr("始终提示此对话框"), this);
    m_promptBox->setObjectName(QStringLiteral("prompt"));
    m_promptBox->setChecked(m_bPrompt);

    QDialogButtonBox* buttons = createOkCancelButtons(this);

    auto* previewColumn = new QVBoxLayout;
    previewColumn->addWidget(label);
    previewColumn->addWidget(m_preview, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(group);
    side->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(previewColumn, 1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_promptBox);
    bottom->addStretch();
    bottom->addWidget(buttons);
    layout->addLayout(bottom);

    // Connected after the initial check, so nothing is decoded until LoadPreview() has bytes to
    // show.
    connect(m_codes, &QButtonGroup::idClicked, this, [this](int id) {
        m_nCode = id;
        showPreview();
    });
}

int CSelCodeDlg::LoadPreview(const QString& path)
{
    // Only a regular file has a beginning to show; opening a pipe could hang.
    if (!QFileInfo(path).isFile())
        return 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const qint64 length = file.size();
    // A file of 5000 bytes gives 1024 and counts as cut; one of exactly 1024 is shown whole. An
    // empty file wants 0 bytes and still succeeds, with an empty preview.
    const qint64 wanted = std::min(length, kPreviewBytes);
    QByteArray bytes = file.read(wanted);
    // A short read is a failure too, and leaves the earlier preview untouched.
    if (bytes.size() != wanted)
        return 0;
    m_strPreview = bytes;
    m_bPreviewCut = length > kPreviewBytes;
    showPreview();
    return 1;
}

void CSelCodeDlg::setCode(int code)
{
    // Goes through click() because idClicked is what updates m_nCode and the preview; setChecked()
    // would do neither.
    if (QAbstractButton* radio = m_codes->button(code))
        radio->click();
}

QString CSelCodeDlg::previewText() const
{
    return m_preview->toPlainText();
}

void CSelCodeDlg::showPreview()
{
    // Decoded as opening would, so that UTF-16 and byte-order marks show right.
    QString text = DecodeTextFile(m_strPreview, CodePage::fromEncodingIndex(m_nCode)).text;
    // Added after decoding, so the dots look the same in every encoding and never enter
    // m_strPreview.
    if (m_bPreviewCut)
        text += QStringLiteral("\r\n\r\n......");
    m_preview->setPlainText(text);
}

void CSelCodeDlg::done(int result)
{
    if (result == QDialog::Accepted) {
        // Read from the group again, as m_nCode otherwise follows only clicks. After a cancel both
        // fields keep their values.
        m_nCode = m_codes->checkedId();
        m_bPrompt = m_promptBox->isChecked();
    }
    QDialog::done(result);
}

std::optional<int> CSelCodeDlg::DecideCodePage(const QString& path, const EncodingGuess& guess,
                                               bool cmdLineOpen, bool& promptSelCode, int defCode,
                                               IPrompts& prompts, QWidget* parent)
{
    // The command line never asks, even with promptSelCode set, and ignores defCode: an uncertain
    // guess means GBK.
    if (cmdLineOpen)
        return guess.certain ? guess.codePage : CodePage::Gbk;
    if (!promptSelCode)
        return guess.certain ? guess.codePage : CodePage::fromEncodingIndex(defCode);

    // Plain ASCII reads alike in all of them; the default then decides how it
    // is saved. Where the bytes favour none, the user's default is the better guess.
    const int proposed =
        guess.plainAscii || guess.undecided ? defCode : CodePage::toEncodingIndex(guess.codePage);
    // With defCode 1, a plain ASCII file opens on BIG5, while a decided UTF-8 guess opens on index
    // 3.
    CSelCodeDlg dialog(proposed, parent);
    if (!dialog.LoadPreview(path))
        return std::nullopt;
    // Leaves before promptSelCode is touched, so unticking the box and then cancelling changes
    // nothing.
    if (prompts.exec(dialog) != QDialog::Accepted)
        return std::nullopt;
    // promptSelCode is true here, so the only possible change is to false.
    if (dialog.prompt() != promptSelCode)
        promptSelCode = dialog.prompt();
    // UTF-16 keeps the byte order that was detected.
    if (dialog.code() == CodePage::toEncodingIndex(guess.codePage))
        return guess.codePage;
    return CodePage::fromEncodingIndex(dialog.code());
}
