/*
 * Lists the findings for one document window and leads the user from a row back to its sentence
 * pair. check() takes the pairs and the direction from the frame's document, runs
 * CheckTranslation() over them and builds one row per finding, with the pair's index kept in the
 * first column's user data. A click, an activation and activateRow() all end in rowActivated(),
 * which reads that index and has the remembered frame select the pair.
 */
#include "TranslationCheckPanel.h"

#include "ChildFrame.h"
#include "ParlexDoc.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Long sentences are cut in the list; the panes show them whole.
QString shortened(const QString& text)
{
    constexpr int kShown = 80;
    QString s = text.simplified();
    // Counted after simplified() has folded line breaks and runs of spaces: 80 units stay whole,
    // 81 become the first 80 and an ellipsis.
    if (s.size() > kShown)
        s = s.left(kShown) + QStringLiteral("…");
    return s;
}

} // namespace

CTranslationCheckPanel::CTranslationCheckPanel(QWidget* parent) : QWidget(parent)
{
    m_pSummary = new QLabel(this);
    m_pList = new QTreeWidget(this);
    m_pList->setAccessibleName(tr("检查译文"));
    m_pList->setRootIsDecorated(false);
    m_pList->setUniformRowHeights(true);
    m_pList->setHeaderLabels({tr("句"), tr("问题"), tr("原文"), tr("译文")});
    m_pList->header()->setStretchLastSection(true);
    connect(m_pList, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { rowActivated(item); });
    // Activation brings in the keyboard. Where the desktop activates on a click, both signals
    // arrive and the same pair is merely selected twice.
    connect(m_pList, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { rowActivated(item); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_pSummary);
    layout->addWidget(m_pList);
}

void CTranslationCheckPanel::check(CChildFrame* frame)
{
    m_pFrame = frame;
    m_pList->clear();
    if (!frame)
        return;
    CParlexDoc* document = frame->document();
    const std::vector<MemoryPair> pairs = document->sentencePairs();
    const std::vector<CheckFinding> findings = CheckTranslation(document->direction(), pairs);
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(findings.size()));
    for (const CheckFinding& finding : findings) {
        // The index counts from 0 within pairs. The row shows it plus one, so pair 0 reads "1",
        // while the user data keeps it unchanged for selectPair().
        const MemoryPair& pair = pairs[std::size_t(finding.index)];
        auto* item =
            new QTreeWidgetItem({QString::number(finding.index + 1), DescribeFinding(finding),
                                 shortened(pair.source), shortened(pair.target)});
        item->setData(0, Qt::UserRole, finding.index);
        items << item;
    }
    // The tree owns the items from here on; the clear() of the next check deletes them.
    m_pList->addTopLevelItems(items);
    for (int column = 0; column < 2; ++column)
        m_pList->resizeColumnToContents(column);
    m_pSummary->setText(
        findings.empty()
            ? tr("“%1”的 %2 对句子中没有发现问题。").arg(document->title()).arg(pairs.size())
            : tr("“%1”的 %2 对句子中有 %3 处可疑：")
                  .arg(document->title())
                  .arg(pairs.size())
                  .arg(findings.size()));
}

int CTranslationCheckPanel::rowCount() const
{
    return m_pList->topLevelItemCount();
}

void CTranslationCheckPanel::activateRow(int row)
{
    // topLevelItem() gives null for a row out of range, which rowActivated() ignores.
    rowActivated(m_pList->topLevelItem(row));
}

void CTranslationCheckPanel::rowActivated(QTreeWidgetItem* item)
{
    // m_pFrame is a QPointer and turns null when the window is destroyed, so rows that outlive
    // their window do nothing.
    if (item && m_pFrame)
        m_pFrame->selectPair(item->data(0, Qt::UserRole).toInt());
}
