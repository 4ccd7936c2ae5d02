#include "PPPreference.h"

#include "CodePage.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

PPPreference::PPPreference(bool promptSelCode, int defCode, QWidget* parent) : QWidget(parent)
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
    QAbstractButton* current = m_defCode->button(defCode);
    (current ? current : m_defCode->button(0))->setChecked(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_promptSelCode);
    layout->addWidget(box);
    layout->addStretch();
}

bool PPPreference::promptSelCode() const
{
    return m_promptSelCode->isChecked();
}

int PPPreference::defCode() const
{
    return std::max(0, m_defCode->checkedId());
}
