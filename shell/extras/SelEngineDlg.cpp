/*
 * Lists the translation directions and returns the number of the one accepted. choose() runs the
 * whole exchange: it builds the dialog, moves the selection to the current direction and reads the
 * index that accept() stored.
 */
#include "SelEngineDlg.h"

#include "EngineCatalog.h"
#include "IPrompts.h"
#include "OkCancelButtons.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CSelEngineDlg::CSelEngineDlg(IPrompts& prompts, QWidget* parent)
    : QDialog(parent), m_prompts(prompts)
{
    setWindowTitle(tr("翻译引擎"));
    auto* label = new QLabel(tr("请选择翻译引擎："), this);
    m_pList = new QListWidget(this);
    m_pList->setObjectName(QStringLiteral("engineList"));
    m_pList->setAccessibleName(tr("翻译引擎"));
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    // A row number is used as the direction number, so the list must stay in the order it is
    // filled.
    m_pList->setSortingEnabled(false);
    label->setBuddy(m_pList);
    for (int direction = 0; direction < EngineCatalog::kDirectionCount; ++direction)
        m_pList->addItem(EngineCatalog::displayName(direction));
    m_pList->setCurrentRow(0);

    QDialogButtonBox* buttons = createOkCancelButtons(this);
    connect(m_pList, &QListWidget::itemDoubleClicked, this, &CSelEngineDlg::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_pList);
    layout->addWidget(buttons);
}

void CSelEngineDlg::accept()
{
    // A Ctrl-click can clear a single selection, so an empty one is possible; the dialog then
    // stays open and m_nIndex keeps its value.
    const QList<QListWidgetItem*> selected = m_pList->selectedItems();
    if (selected.isEmpty()) {
        m_prompts.inform(tr("请选择翻译引擎"));
        return;
    }
    m_nIndex = m_pList->row(selected.first());
    QDialog::accept();
}

int CSelEngineDlg::choose(IPrompts& prompts, int current, QWidget* parent)
{
    CSelEngineDlg dialog(prompts, parent);
    // An invalid number leaves the first row selected, as the constructor set it.
    if (EngineCatalog::isValid(current))
        dialog.m_pList->setCurrentRow(current);
    if (prompts.exec(dialog) != QDialog::Accepted)
        return -1;
    return dialog.selectedIndex();
}
