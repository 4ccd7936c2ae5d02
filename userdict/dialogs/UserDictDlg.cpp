/*
 * Shows the words of one translation direction at a time and edits them through m_store, with the
 * list as a copy the user can sort. A tab change rebuilds the rows from the store. Single adds and
 * deletes go to the store first and then patch the affected rows; a full rebuild follows only when
 * the row counts no longer match. Import and clear work on the dictionaries outside m_store, so
 * the store is loaded again before the rows are rebuilt. Rows are matched to store entries by the
 * word's GBK bytes, because a sorted list no longer follows the store's order.
 */
#include "UserDictDlg.h"

#include "AddWordFlow.h"
#include "CodePage.h"
#include "EngineCatalog.h"
#include "IPrompts.h"
#include "UserDictExchange.h"
#include "WaitCursor.h"
#include "WordEntry.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Pixels added to the widest text of a column, so that it does not touch the next column.
constexpr int kWidthPadding = 20;

// The store's entries are GBK bytes while the widgets hold QString; this and toGbk are the
// crossing points between the two.
QString fromGbk(const QByteArray& bytes)
{
    return CodePage::decode(bytes, CodePage::Gbk);
}

QByteArray toGbk(const QString& text)
{
    return CodePage::encode(text, CodePage::Gbk);
}

// Rests on the numeric order of the catalog's directions. It has to agree with the header choice
// in RefreshWordList: three headers where this is true, two where it is false, or fillRow writes
// to the wrong column.
bool hasSecondColumn(int direction)
{
    return direction < EngineCatalog::HansToEn;
}

int meaningsColumn(int direction)
{
    return hasSecondColumn(direction) ? 2 : 1;
}

// Byte by byte on the GBK text, ASCII letters without regard to case.
bool lessIgnoringCase(const QByteArray& a, const QByteArray& b)
{
    // Going through unsigned char puts bytes from 0x80 up after all ASCII; as signed char they
    // would be negative and sort first. Example: 'B' (0x42) folds to 0x62 and so follows 'a'
    // (0x61), although its raw value is smaller.
    const auto lower = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u >= 'A' && u <= 'Z') ? u + ('a' - 'A') : u;
    };
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [&](char x, char y) { return lower(x) < lower(y); });
}

QString exchangeFilter()
{
    return QStringLiteral("UserDict Files (*.udt);;All Files (*)");
}

// A row of the list. The GBK bytes of the text it is sorted by are noted in it
// just before the list sorts itself, so that a sort measures each text once.
class CWordRow : public QTreeWidgetItem
{
public:
    // Belongs to the column sorted last and goes stale when the text changes or another column is
    // clicked, so onColumnClicked rewrites it in every row before each sort.
    QByteArray sortKey;

    // QTreeWidget calls this while sorting. The cast is unchecked, so a plain QTreeWidgetItem in
    // the list would be undefined behaviour; rows must come from makeRow.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        return lessIgnoringCase(sortKey, static_cast<const CWordRow&>(other).sortKey);
    }
};

} // namespace

CUserDictDlg::CUserDictDlg(IPrompts& prompts, QWidget* parent) : QDialog(parent), m_prompts(prompts)
{
    setWindowTitle(tr("用户词典"));

    auto* caption = new QLabel(tr("词典中已有字词"), this);
    m_pTabs = new QTabBar(this);
    m_pTabs->setObjectName(QStringLiteral("directions"));
    m_pTabs->setAccessibleName(tr("翻译方向"));
    m_pTabs->setExpanding(false);
    m_pList = new QTreeWidget(this);
    m_pList->setObjectName(QStringLiteral("words"));
    m_pList->setAccessibleName(tr("词典中已有字词"));
    m_pList->setRootIsDecorated(false);
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setAllColumnsShowFocus(true);
    // With automatic sorting off, rows stay where they are put and change order only in
    // onColumnClicked.
    m_pList->setSortingEnabled(false);
    // Must follow setSortingEnabled(false), which also makes the header ignore clicks.
    m_pList->header()->setSectionsClickable(true);
    m_pList->header()->setStretchLastSection(false);
    connect(m_pList->header(), &QHeaderView::sectionClicked, this, &CUserDictDlg::onColumnClicked);

    auto* listArea = new QVBoxLayout;
    listArea->setSpacing(0);
    listArea->addWidget(m_pTabs);
    listArea->addWidget(m_pList, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(caption);
    left->addLayout(listArea, 1);

    auto* buttons = new QVBoxLayout;
    // Creates, connects and places a button in one step, so the order of the calls below is the
    // order on screen.
    const auto command = [this, buttons](const QString& text, const char* name,
                                         void (CUserDictDlg::*slot)()) {
        QPushButton* button = addButton(text, name);
        connect(button, &QPushButton::clicked, this, slot);
        buttons->addWidget(button);
    };
    command(tr("增加新词(&A)"), "add", &CUserDictDlg::onAdd);
    command(tr("删除选词(&D)"), "delete", &CUserDictDlg::onDelete);
    buttons->addSpacing(12);
    command(tr("导入(&I)"), "import", &CUserDictDlg::onImport);
    command(tr("导出(&E)"), "export", &CUserDictDlg::onExport);
    command(tr("清空(&C)"), "clear", &CUserDictDlg::onClear);
    buttons->addStretch(1);
    command(tr("关闭"), "close", &CUserDictDlg::reject);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    resize(620, 400);

    // Tab order and the direction each tab carries.
    static const struct
    {
        const char* text;
        int direction;
    } kTabs[] = {
        {QT_TR_NOOP("英译简"), EngineCatalog::EnToHans},
        {QT_TR_NOOP("日译简"), EngineCatalog::JaToHans},
        {QT_TR_NOOP("简译英"), EngineCatalog::HansToEn},
        {QT_TR_NOOP("英译繁"), EngineCatalog::EnToHant},
        {QT_TR_NOOP("日译繁"), EngineCatalog::JaToHant},
        {QT_TR_NOOP("繁译英"), EngineCatalog::HantToEn},
    };
    {
        // The first addTab makes its tab current and would announce it before setTabData has given
        // it a direction. Blocked signals, and a connection made only after the loop, leave the
        // first fill to the explicit call at the end.
        const QSignalBlocker quiet(m_pTabs);
        for (const auto& tab : kTabs)
            m_pTabs->setTabData(m_pTabs->addTab(tr(tab.text)), tab.direction);
        m_pTabs->setCurrentIndex(0);
    }
    connect(m_pTabs, &QTabBar::currentChanged, this, &CUserDictDlg::RefreshWordList);

    // Lays the children out now, so that the first column sizing has a width to work from;
    // showEvent repeats the sizing with the real one.
    layout->activate();
    m_store.LoadUserWords();
    RefreshWordList();
}

QPushButton* CUserDictDlg::addButton(const QString& text, const char* name)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(QLatin1String(name));
    // Enter presses nothing here: every command is a deliberate click.
    button->setAutoDefault(false);
    return button;
}

// Tabs are not in the numeric order of the directions, so the direction is read from the tab's
// data and never taken from its index.
int CUserDictDlg::currentDirection() const
{
    const int tab = m_pTabs->currentIndex();
    return tab < 0 ? -1 : m_pTabs->tabData(tab).toInt();
}

// Used for new rows and for updated ones. The raw bytes are kept beside the decoded text so that
// deleting and searching use exactly the store's key. The row number is not set here; renumberFrom
// does that.
void CUserDictDlg::fillRow(QTreeWidgetItem* item, int direction, const UserWord& entry) const
{
    item->setText(0, fromGbk(entry.word));
    item->setData(0, kWordBytesRole, entry.word);
    if (hasSecondColumn(direction))
        item->setText(1, fromGbk(entry.second));
    item->setText(meaningsColumn(direction), WordEntry::ShownMeanings(fromGbk(entry.meanings)));
}

// The row has no owner until the caller adds it to the list, which then deletes it.
QTreeWidgetItem* CUserDictDlg::makeRow(int direction, const UserWord& entry) const
{
    // Every row is one of these: the sort relies on it.
    auto* item = new CWordRow;
    fillRow(item, direction, entry);
    return item;
}

// Call after anything that moves rows, with the first row affected; rows above keep their numbers.
// A negative row counts as 0.
void CUserDictDlg::renumberFrom(int row)
{
    for (int i = std::max(row, 0); i < m_pList->topLevelItemCount(); ++i)
        m_pList->topLevelItem(i)->setData(0, Qt::UserRole, i);
}

// Drops selection, current row and any sorting: rows come back in the store's order. With no tab
// selected the list is left empty.
void CUserDictDlg::RefreshWordList()
{
    m_pList->clear();
    const int direction = currentDirection();
    if (direction < 0)
        return;
    const CWaitCursor busy;

    QStringList headers;
    if (direction == EngineCatalog::EnToHans || direction == EngineCatalog::EnToHant)
        headers = {tr("单词"), tr("音标"), tr("释义")};
    else if (EngineCatalog::isJapanese(direction))
        headers = {tr("假名"), tr("单字"), tr("词义")};
    else
        headers = {tr("词语"), tr("词义")};
    m_pList->setColumnCount(int(headers.size()));
    m_pList->setHeaderLabels(headers);

    QList<QTreeWidgetItem*> rows;
    for (const UserWord& entry : m_store.words(direction))
        rows.append(makeRow(direction, entry));
    m_pList->addTopLevelItems(rows);
    renumberFrom(0);
    sizeColumns(direction);
}

void CUserDictDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Until the dialog is first shown the list has no width of its own to share out.
    if (!m_bColumnsSized) {
        m_bColumnsSized = true;
        const int direction = currentDirection();
        if (direction >= 0)
            sizeColumns(direction);
    }
}

void CUserDictDlg::sizeColumns(int direction)
{
    // Example: a 480 pixel viewport gives 120, 120 and 160, or 160 and 240 for two columns. Both
    // leave a sixth of the width free for widenColumns to use.
    const int width = m_pList->viewport()->width();
    const QList<int> widths = hasSecondColumn(direction)
                                  ? QList<int>{width / 4, width / 4, width / 3}
                                  : QList<int>{width / 3, width / 2};
    for (int column = 0; column < widths.size(); ++column)
        m_pList->setColumnWidth(column, widths[column]);
    widenColumns(direction);
}

// Only ever widens, and only the word and meanings columns; the middle one keeps its share.
// Example: at a width of 120 a widest text of 150 gives 170, while one of 90 changes nothing. Each
// call measures every row.
void CUserDictDlg::widenColumns(int direction)
{
    const QFontMetrics metrics = m_pList->fontMetrics();
    for (int column : {0, meaningsColumn(direction)}) {
        int widest = 0;
        for (int i = 0; i < m_pList->topLevelItemCount(); ++i)
            widest =
                std::max(widest, metrics.horizontalAdvance(m_pList->topLevelItem(i)->text(column)));
        if (widest + kWidthPadding > m_pList->columnWidth(column))
            m_pList->setColumnWidth(column, widest + kWidthPadding);
    }
}

void CUserDictDlg::selectOnly(QTreeWidgetItem* item)
{
    m_pList->clearSelection();
    // NoUpdate moves the current row without touching the selection, which the next line sets
    // itself. The item must already be in the list.
    m_pList->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    item->setSelected(true);
    m_pList->scrollToItem(item);
}

void CUserDictDlg::onColumnClicked(int column)
{
    m_nSortColumn = column;
    // Guards the index into m_sortFlags and ignores columns the current direction does not have.
    if (column < 0 || column >= int(m_sortFlags.size()) || column >= m_pList->columnCount())
        return;

    for (int i = 0; i < m_pList->topLevelItemCount(); ++i) {
        auto* row = static_cast<CWordRow*>(m_pList->topLevelItem(i));
        row->sortKey = toGbk(row->text(column));
    }
    // Sorted in place (stable both ways), the rows keep their selection and
    // the current row; taken out and selected again one by one, 100,000
    // selected rows froze the dialog for more than ten minutes.
    m_pList->sortItems(column, m_sortFlags[std::size_t(column)] == 1 ? Qt::DescendingOrder
                                                                     : Qt::AscendingOrder);
    renumberFrom(0);
    // Flag 0 sorts ascending and becomes 1, so the next click on this column sorts descending. The
    // flags belong to column numbers, not tabs, and a refresh does not reset them.
    m_sortFlags[std::size_t(column)] ^= 1;
}

void CUserDictDlg::onAdd()
{
    const int direction = currentDirection();
    if (direction < 0)
        return;
    const AddWordOutcome added = runAddWord(m_store, direction, QString(), m_prompts, this);
    const int result = added.result;
    if (result == AddWordOutcome::kCancelled || result == CUserDictStore::kDeclined ||
        result == CUserDictStore::kFailed)
        return;
    const QByteArray word = toGbk(added.word);

    const QList<UserWord>& words = m_store.words(direction);
    // Words another instance added or deleted meanwhile came in with this change.
    const int shown = m_pList->topLevelItemCount();
    // Example: with 10 rows shown, an added word should make 11 and an update should leave 10. Any
    // other size means the rows no longer mirror the store, so all are rebuilt and the word is
    // looked up again.
    if (words.size() != shown + (result == CUserDictStore::kAdded ? 1 : 0)) {
        RefreshWordList();
        for (int i = 0; i < m_pList->topLevelItemCount(); ++i) {
            if (m_pList->topLevelItem(i)->data(0, kWordBytesRole).toByteArray() == word)
                selectOnly(m_pList->topLevelItem(i));
        }
        return;
    }
    if (result == CUserDictStore::kAdded) {
        // A new word is the store's last entry; its row also goes to the end, even in a sorted
        // list.
        QTreeWidgetItem* item = makeRow(direction, words.last());
        m_pList->addTopLevelItem(item);
        renumberFrom(m_pList->topLevelItemCount() - 1);
        widenColumns(direction);
        selectOnly(item);
        return;
    }
    for (int i = 0; i < m_pList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_pList->topLevelItem(i);
        if (item->data(0, kWordBytesRole).toByteArray() == word) {
            // result is a position in the store, not a row number, hence the search by bytes
            // above.
            fillRow(item, direction, words[result]);
            widenColumns(direction);
            selectOnly(item);
            return;
        }
    }
}

void CUserDictDlg::onDelete()
{
    const int direction = currentDirection();
    if (direction < 0)
        return;
    const int count = int(m_pList->selectedItems().size());
    if (count == 0)
        return;
    if (m_prompts.message(PromptIcon::Question, PromptButtons::YesNo,
                          tr("确定要删除所选的这%1个字词吗？").arg(count)) != PromptAnswer::Yes)
        return;

    // Released by hand before a failure message, so that the prompt does not appear under the wait
    // cursor.
    CWaitCursor busy;
    int deleted = 0;
    // The rows below a deleted one were visited already: they are renumbered
    // once, from the topmost deleted row, not after each deletion (which
    // cost a pass over the whole list per word).
    int topmost = -1;
    // Runs from the bottom up so that removing a row does not shift those still to visit, and
    // stops once all selected words are gone. Example: with rows 1 and 3 of 0 to 4 selected, 3
    // goes, then 1; renumbering from 1 turns old rows 2 and 4 into 1 and 2.
    for (int row = m_pList->topLevelItemCount() - 1; row >= 0 && deleted < count; --row) {
        QTreeWidgetItem* item = m_pList->topLevelItem(row);
        if (!item->isSelected())
            continue;
        // The store goes first: the row disappears only after its word is deleted. On failure the
        // deletions already made stand, and the failed row is still there to name in the message.
        if (!m_store.DeleteUserWord(direction, item->data(0, kWordBytesRole).toByteArray())) {
            if (topmost >= 0)
                renumberFrom(topmost);
            busy.release();
            m_prompts.message(PromptIcon::Warning, PromptButtons::Ok,
                              tr("删除字词'%1'失败").arg(item->text(0)));
            return;
        }
        // Deleting the item also takes it out of the list.
        delete item;
        topmost = row;
        ++deleted;
    }
    if (topmost >= 0)
        renumberFrom(topmost);
    // Changes another instance made meanwhile came in with these deletions.
    if (m_store.words(direction).size() != m_pList->topLevelItemCount())
        RefreshWordList();
}

void CUserDictDlg::onImport()
{
    if (m_prompts.message(PromptIcon::Question, PromptButtons::YesNo,
                          tr("导入新的词库会导致现有的用户词库丢失，要继续吗？")) !=
        PromptAnswer::Yes)
        return;
    FileRequest request;
    request.filter = exchangeFilter();
    const QString path = m_prompts.openFileName(request);
    if (path.isEmpty())
        return;

    // Declared outside the block so that the wait cursor ends before a message opens; export and
    // clear do the same.
    int result = 0;
    {
        const CWaitCursor busy;
        result = UserDictExchange::ImportUserDict(path);
    }
    if (result == UserDictExchange::FailedUnchanged)
        m_prompts.message(PromptIcon::Warning, PromptButtons::Ok, tr("导入用户词库失败！"));
    else if (result == UserDictExchange::FailedCleared)
        m_prompts.message(
            PromptIcon::Warning, PromptButtons::Ok,
            tr("导入用户词库失败，且现词库被清空！\n请再次添加新词或导入其他用户词库！"));
    // Reloaded whatever the result, since even a failed import can have emptied the dictionaries.
    m_store.LoadUserWords();
    RefreshWordList();
}

void CUserDictDlg::onExport()
{
    FileRequest request;
    request.filter = exchangeFilter();
    QString path = m_prompts.saveFileName(request);
    if (path.isEmpty())
        return;
    // The chooser has no default extension; add it only where that replaces nothing unasked.
    const QString withSuffix = path + QStringLiteral(".udt");
    // "words" becomes "words.udt" unless that file exists; then "words" is written as chosen,
    // because the chooser never asked about the other name. "words.bak" has a suffix and stays as
    // it is.
    if (QFileInfo(path).suffix().isEmpty() && !QFileInfo::exists(withSuffix))
        path = withSuffix;

    int result = 0;
    {
        const CWaitCursor busy;
        result = UserDictExchange::ExportUserDict(path);
    }
    if (!result)
        m_prompts.message(PromptIcon::Warning, PromptButtons::Ok, tr("导出用户词库失败"));
}

void CUserDictDlg::onClear()
{
    if (m_prompts.message(PromptIcon::Question, PromptButtons::YesNo,
                          tr("此操作将删除所有用户词汇，真的要清空所有用户词典吗？")) !=
        PromptAnswer::Yes)
        return;
    bool cleared = false;
    {
        const CWaitCursor busy;
        cleared = CUserDictStore::ClearUserDictionaries();
    }
    if (!cleared)
        m_prompts.message(PromptIcon::Warning, PromptButtons::Ok, tr("清空用户词典失败！"));
    // Also runs after a failure, so that the list shows what the dictionaries hold now.
    m_store.LoadUserWords();
    RefreshWordList();
}
