#include "PPSelEngine.h"

#include "EngineCatalog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

CPPSelEngine::CPPSelEngine(QWidget* parent)
    : QWizardPage(parent), m_pEngines(new QButtonGroup(this)),
      m_pSaveCompare(new QCheckBox(tr("原文及译文一起对照存档(&R)"), this)),
      m_pJoinWrappedLines(new QCheckBox(tr("合并折行"), this))
{
    setTitle(tr("选择翻译引擎和翻译选项"));

    auto* frame = new QGroupBox(tr("翻译引擎"), this);
    auto* radios = new QVBoxLayout(frame);
    for (int d = 0; d < EngineCatalog::kDirectionCount; ++d) {
        auto* radio = new QRadioButton(EngineCatalog::displayName(d), frame);
        m_pEngines->addButton(radio, d);
        radios->addWidget(radio);
    }
    m_pEngines->button(0)->setChecked(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(m_pSaveCompare);
    layout->addWidget(m_pJoinWrappedLines);
    layout->addStretch();
}

int CPPSelEngine::engine() const
{
    return std::max(0, m_pEngines->checkedId());
}

bool CPPSelEngine::joinWrappedLines() const
{
    return m_pJoinWrappedLines->isChecked();
}

bool CPPSelEngine::saveCompare() const
{
    return m_pSaveCompare->isChecked();
}

QAbstractButton* CPPSelEngine::engineButton(int direction) const
{
    return m_pEngines->button(direction);
}
