/*
 * Collects the translation direction, the two text options and the number of files handled at
 * once. The radio buttons are built from the engine catalogue, with the direction as button id, so
 * the checked id can be used as the catalogue index without a table. The values are read straight
 * from the widgets when asked for; no copy is kept.
 */
#include "PPSelEngine.h"

#include "BatchJob.h"
#include "EngineCatalog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>

CPPSelEngine::CPPSelEngine(QWidget* parent)
    : QWizardPage(parent), m_pEngines(new QButtonGroup(this)),
      m_pSaveCompare(new QCheckBox(tr("原文及译文一起对照存档(&R)"), this)),
      m_pJoinWrappedLines(new QCheckBox(tr("合并折行"), this)), m_pJobs(new QSpinBox(this))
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

    // Each file has its own engine; by default one per processor core.
    m_pJobs->setRange(1, BatchJob::kMaxJobs);
    // The core count is limited to what the box allows: a single core gives 1, and more cores than
    // kMaxJobs give kMaxJobs.
    m_pJobs->setValue(std::clamp(QThread::idealThreadCount(), 1, BatchJob::kMaxJobs));
    auto* jobsLabel = new QLabel(tr("同时翻译文件数(&J)："), this);
    // The buddy makes the label's shortcut move the focus to the number box.
    jobsLabel->setBuddy(m_pJobs);
    auto* jobsRow = new QHBoxLayout;
    jobsRow->addWidget(jobsLabel);
    jobsRow->addWidget(m_pJobs);
    jobsRow->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(m_pSaveCompare);
    layout->addWidget(m_pJoinWrappedLines);
    layout->addLayout(jobsRow);
    layout->addStretch();
}

int CPPSelEngine::engine() const
{
    // The group reports -1 when nothing is checked; that falls back to direction 0.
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

int CPPSelEngine::jobs() const
{
    return m_pJobs->value();
}

QAbstractButton* CPPSelEngine::engineButton(int direction) const
{
    return m_pEngines->button(direction);
}
