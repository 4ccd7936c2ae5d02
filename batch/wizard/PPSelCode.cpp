/*
 * Builds two groups of radio buttons whose ids are the encoding indexes, so the checked id is the
 * answer without a lookup table. The source group has one button more than the target group,
 * kDetect, which callers pass and receive as -1. Proposals can move the source choice until the
 * user clicks a source button; after that they are ignored.
 */
#include "PPSelCode.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QGroupBox* radioFrame(const QString& title, const QStringList& labels, QButtonGroup* group,
                      QWidget* parent)
{
    auto* frame = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(frame);
    for (int i = 0; i < labels.size(); ++i) {
        auto* radio = new QRadioButton(labels.at(i), frame);
        group->addButton(radio, i);
        layout->addWidget(radio);
    }
    layout->addStretch();
    // Gives the group an answer before any click; labels must not be empty, or there is no button
    // 0.
    group->button(0)->setChecked(true);
    return frame;
}

} // namespace

CPPSelCode::CPPSelCode(QWidget* parent)
    : QWizardPage(parent), m_pSrc(new QButtonGroup(this)), m_pDst(new QButtonGroup(this))
{
    setTitle(tr("选择编码"));
    auto* layout = new QHBoxLayout(this);
    const QStringList unicode = {QStringLiteral("UTF-8"), QStringLiteral("UTF-16")};
    // The last source choice detects each file's encoding.
    layout->addWidget(radioFrame(
        tr("原文编码"),
        QStringList{QStringLiteral("GBK"), QStringLiteral("BIG5"), QStringLiteral("SHIFT/EUC")} +
            unicode + QStringList{tr("自动检测")},
        m_pSrc, this));
    layout->addWidget(radioFrame(
        tr("译文编码"),
        QStringList{QStringLiteral("GBK"), QStringLiteral("BIG5"), QStringLiteral("SHIFT-JIS")} +
            unicode,
        m_pDst, this));
    // idClicked comes from a user's click and not from setChecked, so proposeSource can run again
    // and again without locking the choice itself.
    connect(m_pSrc, &QButtonGroup::idClicked, this, [this] { m_bSrcChosen = true; });
}

void CPPSelCode::proposeSource(int code)
{
    if (m_bSrcChosen)
        return;
    if (QAbstractButton* button = m_pSrc->button(code < 0 ? kDetect : code))
        button->setChecked(true);
}

int CPPSelCode::srcCode() const
{
    const int id = m_pSrc->checkedId();
    // With nothing checked the id is -1, which would read as detection; max turns it into 0.
    // Button 5 gives -1, button 3 gives 3.
    return id == kDetect ? -1 : std::max(0, id);
}

int CPPSelCode::dstCode() const
{
    return std::max(0, m_pDst->checkedId());
}

QAbstractButton* CPPSelCode::srcButton(int code) const
{
    return m_pSrc->button(code);
}

QAbstractButton* CPPSelCode::dstButton(int code) const
{
    return m_pDst->button(code);
}
