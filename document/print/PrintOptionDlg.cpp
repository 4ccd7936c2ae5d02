/*
 * Offers three exclusive radio buttons whose button-group ids are the Option values, so the group
 * alone holds the choice. The constructor decides whether the comparison button is enabled, and
 * both setting and reading settle on the original when no usable choice is left.
 */
#include "PrintOptionDlg.h"

#include "OkCancelButtons.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CPrintOptionDlg::CPrintOptionDlg(int option, bool comparisonAllowed, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("打印选项"));

    auto* box = new QGroupBox(tr("打印选项"), this);
    auto* original = new QRadioButton(tr("打印原文(&O)"), box);
    auto* translation = new QRadioButton(tr("打印译文(&T)"), box);
    auto* comparison = new QRadioButton(tr("对照打印(&R)"), box);
    comparison->setEnabled(comparisonAllowed);

    m_group = new QButtonGroup(this);
    m_group->addButton(original, Original);
    m_group->addButton(translation, Translation);
    m_group->addButton(comparison, Comparison);

    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(original);
    boxLayout->addWidget(translation);
    boxLayout->addWidget(comparison);

    QDialogButtonBox* buttons = createOkCancelButtons(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(buttons);

    if (!comparisonAllowed && option == Comparison)
        option = Original;
    setOption(option);
}

int CPrintOptionDlg::option() const
{
    const int id = m_group->checkedId();
    // checkedId is -1 when no button is checked.
    return id < 0 ? int(Original) : id;
}

void CPrintOptionDlg::setOption(int option)
{
    // An id without a button, say 7, gives null, and both it and a disabled comparison end at the
    // original. That button must exist, as it is used without another check.
    QAbstractButton* button = m_group->button(option);
    if (!button || !button->isEnabled())
        button = m_group->button(Original);
    button->setChecked(true);
}

bool CPrintOptionDlg::comparisonAllowed() const
{
    return m_group->button(Comparison)->isEnabled();
}
