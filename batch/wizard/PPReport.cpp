/*
 * Shows the progress of the run and turns the wizard's page events into two callbacks, so the page
 * itself knows nothing about the run. Ranges have to be set before positions, because positions
 * are limited to the current range and file positions use the scale chosen with the file's range.
 */
#include "PPReport.h"

#include "AbbreviatePath.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <climits>

CPPReport::CPPReport(QWidget* parent)
    : QWizardPage(parent), m_pCurrentFile(new QLabel(this)), m_pFileBar(new QProgressBar(this)),
      m_pOverall(new QLabel(this)), m_pOverallBar(new QProgressBar(this)),
      m_pAskOnExists(new QCheckBox(tr("译文文件已存在时，询问处理方法(&A)"), this))
{
    setTitle(tr("进行翻译"));
    m_pAskOnExists->setChecked(true);

    m_pFileBar->setRange(0, 100);
    m_pFileBar->setValue(0);
    m_pOverallBar->setRange(0, 100);
    m_pOverallBar->setValue(0);
    m_pFileBar->setAccessibleName(tr("当前文件进度"));
    m_pOverallBar->setAccessibleName(tr("总进度"));
    m_pCurrentFile->setAccessibleName(tr("当前文件"));
    m_pOverall->setAccessibleName(tr("总进度说明"));
    // A long path must not widen the page; it is shortened to fit instead.
    m_pCurrentFile->setMinimumWidth(1);
    // Ignored makes the layout disregard the text's own width, so the label takes what the column
    // leaves it.
    m_pCurrentFile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("当前文件："), this), 0, 0);
    grid->addWidget(m_pCurrentFile, 0, 1);
    grid->addWidget(m_pFileBar, 1, 0, 1, 2);
    grid->addWidget(new QLabel(tr("总进度："), this), 2, 0);
    grid->addWidget(m_pOverall, 2, 1);
    grid->addWidget(m_pOverallBar, 3, 0, 1, 2);
    grid->addWidget(m_pAskOnExists, 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(5, 1);
}

void CPPReport::setHandlers(std::function<void()> activated, std::function<bool()> finishPressed)
{
    m_activated = std::move(activated);
    m_finishPressed = std::move(finishPressed);
}

void CPPReport::initializePage()
{
    if (m_activated)
        m_activated();
}

bool CPPReport::validatePage()
{
    // Without a handler the page lets the wizard close.
    return m_finishPressed ? m_finishPressed() : true;
}

bool CPPReport::askOnExists() const
{
    return m_pAskOnExists->isChecked();
}

void CPPReport::setOverallRange(int count)
{
    m_pOverallBar->setRange(0, count);
}

void CPPReport::setOverallPosition(int done)
{
    // A progress bar ignores values outside its range, so a count past the end is cut to the
    // maximum.
    m_pOverallBar->setValue(std::clamp(done, 0, m_pOverallBar->maximum()));
}

void CPPReport::setOverallText(const QString& text)
{
    m_pOverall->setText(text);
}

void CPPReport::setCurrentFile(const QString& path)
{
    const QFontMetrics metrics = m_pCurrentFile->fontMetrics();
    m_pCurrentFile->setText(AbbreviatePath(path, m_pCurrentFile->width(), [&](const QString& s) {
        return metrics.horizontalAdvance(s);
    }));
    m_pCurrentFile->setToolTip(path);
}

void CPPReport::setFileRange(qint64 maximum)
{
    m_nFileShift = 0;
    // Halves the size until it fits an int: 6,000,000,000 gives 3,000,000,000, still too large,
    // then 1,500,000,000 with a shift of 2.
    while ((maximum >> m_nFileShift) > INT_MAX)
        ++m_nFileShift;
    m_pFileBar->setRange(0, int(std::max<qint64>(0, maximum >> m_nFileShift)));
    m_pFileBar->setValue(0);
}

void CPPReport::setFilePosition(qint64 position)
{
    // The same shift keeps the proportion: position 3,000,000,000 of 6,000,000,000 becomes
    // 750,000,000 of 1,500,000,000, half the bar.
    const qint64 scaled = std::max<qint64>(0, position) >> m_nFileShift;
    m_pFileBar->setValue(int(std::min<qint64>(scaled, m_pFileBar->maximum())));
}
