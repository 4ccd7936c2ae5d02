/*
 * Builds a page of option widgets from the values passed in and reads the widgets back on demand.
 * The group id of an encoding's radio button is its encoding number, so the choice converts both
 * ways without a table. The getters read the live widgets, so a caller has to ask while the page
 * still exists.
 */
#include "PPPreference.h"

#include "CodePage.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

CPPPreference::CPPPreference(bool promptSelCode, int defCode, bool joinWrappedLines,
                             bool memoryLookup, QWidget* parent)
    : QWidget(parent)
{
    m_promptSelCode = new QCheckBox(tr("打开文件时提示选择编码对话框(&P)"), this);
    m_promptSelCode->setChecked(promptSelCode);

    auto* box = new QGroupBox(tr("默认编码"), this);
    auto* boxLayout = new QVBoxLayout(box);
    m_defCode = new QButtonGroup(this);
    for (int i = 0; i < CodePage::kEncodingCount; ++i) {
        auto* radio = new QRadioButton(CodePage::encodingName(i), box);
        m_defCode->addButton(radio, i);
        boxLayout->addWidget(radio);
    }
    // button() gives null for an id that no button has, so a defCode out of range, such as -1,
    // checks encoding 0 instead.
    QAbstractButton* current = m_defCode->button(defCode);
    (current ? current : m_defCode->button(0))->setChecked(true);

    m_memoryLookup = new QCheckBox(tr("翻译时先查翻译记忆库(&M)"), this);
    m_memoryLookup->setChecked(memoryLookup);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_promptSelCode);
    layout->addWidget(box);
    m_joinWrappedLines = new QCheckBox(tr("合并折行"), this);
    m_joinWrappedLines->setObjectName(QStringLiteral("joinWrappedLines"));
    m_joinWrappedLines->setToolTip(
        tr("翻译时把同一段中折开的各行（中间没有空行、不缩进、不是列表或表格的行）合成一段"));
    m_joinWrappedLines->setChecked(joinWrappedLines);
    layout->addWidget(m_joinWrappedLines);
    layout->addWidget(m_memoryLookup);
    layout->addStretch();
}

bool CPPPreference::joinWrappedLines() const
{
    return m_joinWrappedLines->isChecked();
}

bool CPPPreference::promptSelCode() const
{
    return m_promptSelCode->isChecked();
}

bool CPPPreference::memoryLookup() const
{
    return m_memoryLookup->isChecked();
}

int CPPPreference::defCode() const
{
    // checkedId() is -1 when no button is checked; that becomes encoding 0.
    return std::max(0, m_defCode->checkedId());
}
