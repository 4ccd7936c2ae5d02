/*
 * Keeps the source files in the rows of a tree list, beside one output folder. Column 0 holds the
 * name, column 1 the folder with its closing slash, and column 2 the encoding, which
 * SourceEncodingColumn fills and edits. Adding, removing and sorting change the rows and then
 * bring the stored positions, the count and the Remove button up to date where they are affected.
 * The queries for paths and codes walk the rows in the same order, so entry i of each list belongs
 * to the same file.
 */
#include "PPSelFile.h"

#include "CodePage.h"
#include "IPrompts.h"
#include "RememberedFolder.h"
#include "SourceEncodingColumn.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>

namespace {
constexpr int kColumnMargin = 20;
constexpr int kPosition = Qt::UserRole;
} // namespace

CPPSelFile::CPPSelFile(IPrompts& prompts, QWidget* parent)
    : QWizardPage(parent), m_prompts(prompts), m_pList(new QTreeWidget(this)),
      m_pCount(new QLabel(this)), m_pOutDir(new QLineEdit(this)),
      m_pAdd(new QPushButton(tr("加入文件(&A)"), this)),
      m_pRemove(new QPushButton(tr("移除文件(&D)"), this)),
      m_pBrowse(new QPushButton(tr("浏览(&B)..."), this))
{
    setTitle(tr("选择原文文件和译文存储路径"));

    m_pList->setColumnCount(3);
    m_pList->setHeaderLabels({tr("文件名"), tr("所在目录"), tr("编码")});
    SourceEncodingColumn::install(m_pList);
    m_pList->setRootIsDecorated(false);
    m_pList->setAllColumnsShowFocus(true);
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setSortingEnabled(false);
    // Built-in sorting is off because OnSortColumn reorders the rows itself and renumbers them; it
    // depends on sectionClicked, which needs clickable sections.
    m_pList->header()->setSectionsClickable(true);
    m_pList->header()->setStretchLastSection(false);
    m_pList->setAccessibleName(tr("原文文件"));

    m_strFileCount = tr("%1 个文件").arg(0);
    m_pCount->setText(m_strFileCount);
    m_pOutDir->setReadOnly(true);
    auto* outLabel = new QLabel(tr("译文文件存储目录："), this);
    outLabel->setBuddy(m_pOutDir);
    m_pOutDir->setAccessibleName(tr("译文文件存储目录"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_pList, 0, 0, 3, 3);
    grid->addWidget(m_pAdd, 0, 3);
    grid->addWidget(m_pRemove, 1, 3);
    grid->addWidget(m_pCount, 3, 0, 1, 3);
    grid->addWidget(outLabel, 4, 0);
    grid->addWidget(m_pOutDir, 4, 1, 1, 2);
    grid->addWidget(m_pBrowse, 4, 3);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);

    connect(m_pAdd, &QPushButton::clicked, this, &CPPSelFile::OnAddFiles);
    connect(m_pRemove, &QPushButton::clicked, this, &CPPSelFile::OnRemoveFiles);
    connect(m_pBrowse, &QPushButton::clicked, this, &CPPSelFile::OnBrowseOutDir);
    connect(m_pList->header(), &QHeaderView::sectionClicked, this, &CPPSelFile::OnSortColumn);
    connect(m_pList, &QTreeWidget::itemSelectionChanged, this, &CPPSelFile::updateRemoveButton);
}

void CPPSelFile::showEvent(QShowEvent* event)
{
    QWizardPage::showEvent(event);
    // The list has its real width only once the page is laid out, so the first sizing waits for
    // the first show. It happens once, which keeps widths the user sets later. A list 600 wide
    // gives at least 200 to the names and 300 to the folders; max keeps columns that OnAddFiles
    // has already made wider.
    if (!m_bColumnsSized) {
        m_bColumnsSized = true;
        const int width = m_pList->width();
        m_pList->setColumnWidth(0, std::max(m_pList->columnWidth(0), width / 3));
        m_pList->setColumnWidth(1, std::max(m_pList->columnWidth(1), width / 2));
    }
}

QList<int> CPPSelFile::sourceCodes() const
{
    QList<int> codes;
    codes.reserve(m_pList->topLevelItemCount());
    for (int i = 0; i < m_pList->topLevelItemCount(); ++i)
        codes.append(SourceEncodingColumn::chosenCode(m_pList->topLevelItem(i)));
    return codes;
}

QList<int> CPPSelFile::detectedCodes(int defCode) const
{
    QList<int> codes = sourceCodes();
    for (int i = 0; i < codes.size(); ++i) {
        // A code the user set stays. Of the rest, plain ASCII has no proposal and remains -1. With
        // defCode 0, rows set to BIG5, detected as UTF-8 and plain ASCII give 1, 3, -1.
        if (codes[i] < 0)
            codes[i] =
                SourceEncodingColumn::proposedCode(m_pList->topLevelItem(i), defCode).value_or(-1);
    }
    return codes;
}

int CPPSelFile::proposedSourceCode(int defCode) const
{
    // Bytes without a byte-order mark are never read as UTF-16, so that
    // default would garble every file that shows no encoding of its own.
    const int fallback = CodePage::fromEncodingIndex(defCode) == CodePage::Utf16Le ? -1 : defCode;
    // Empty until a row has a say, which is different from holding -1: an undecided row can itself
    // propose -1.
    std::optional<int> agreed;
    for (int i = 0; i < m_pList->topLevelItemCount(); ++i) {
        const std::optional<int> code =
            SourceEncodingColumn::proposedCode(m_pList->topLevelItem(i), defCode);
        // Plain ASCII rows and rows the user set have no say, so they neither break an agreement
        // nor make one.
        if (!code)
            continue;
        // Rows proposing 0, nothing, 0 agree on 0; rows proposing 0 and 1 end here with -1,
        // whatever follows.
        if (agreed && *agreed != *code)
            return -1;
        agreed = code;
    }
    return agreed.value_or(fallback);
}

QStringList CPPSelFile::sources() const
{
    QStringList paths;
    paths.reserve(m_pList->topLevelItemCount());
    for (int i = 0; i < m_pList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = m_pList->topLevelItem(i);
        // The folder cell ends with its slash, so joining the two cells gives back the path that
        // was added.
        paths.append(row->text(1) + row->text(0));
    }
    return paths;
}

bool CPPSelFile::isComplete() const
{
    // The wizard asks this to enable its Next button, and asks again only on completeChanged; code
    // that changes the row count or the output folder must emit it.
    return m_pList->topLevelItemCount() > 0 && !m_pOutDir->text().isEmpty();
}

bool CPPSelFile::validatePage()
{
    if (m_pList->topLevelItemCount() == 0) {
        m_prompts.inform(tr("请指定需要翻译的原文文件"));
        return false;
    }
    if (m_strOutDir.isEmpty()) {
        m_prompts.inform(tr("请指定译文文件存储路径"));
        return false;
    }
    return true;
}

void CPPSelFile::OnAddFiles()
{
    FileRequest request;
    request.title = tr("打开");
    request.filter = tr("文本文件 (*.txt);;所有文件 (*)");
    RememberedFolder last(QStringLiteral("BatchSourceFolder"));
    request.folder = last.folder();
    const QStringList paths = m_prompts.openFileNames(request);
    // A cancelled dialog leaves the list and the remembered folder as they were.
    if (paths.isEmpty())
        return;
    last.remember(paths.first());

    // Starting from the present widths means that adding files can widen a column but never narrow
    // it.
    int nameWidth = m_pList->columnWidth(0);
    int folderWidth = m_pList->columnWidth(1);
    const QFontMetrics metrics = m_pList->fontMetrics();
    // Only the first row with a name (without regard to case) decides whether
    // a path is listed. Looked up, not searched: adding thousands of files to
    // thousands took seconds of a frozen window.
    QHash<QString, QString> firstFolder;
    for (int i = 0; i < m_pList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = m_pList->topLevelItem(i);
        const QString key = row->text(0).toCaseFolded();
        if (!firstFolder.contains(key))
            firstFolder.insert(key, row->text(1));
    }
    for (const QString& path : paths) {
        // The slash stays with the folder: "C:/t/a.txt" is cut at 5 into "C:/t/" and "a.txt".
        // Without a slash the cut is 0 and the folder is empty.
        const qsizetype cut = path.lastIndexOf(QLatin1Char('/')) + 1;
        const QString folder = path.left(cut);
        const QString name = path.mid(cut);

        const QString key = name.toCaseFolded();
        const auto same = firstFolder.constFind(key);
        if (same != firstFolder.cend() && *same == folder)
            continue;
        // Entered at once, so that paths later in the same selection are compared with this one
        // too.
        if (same == firstFolder.cend())
            firstFolder.insert(key, folder);

        auto* row = new QTreeWidgetItem({name, folder});
        // The row is not in the list yet, so the count is the index it is about to get.
        row->setData(0, kPosition, m_pList->topLevelItemCount());
        SourceEncodingColumn::detect(row, path);
        m_pList->addTopLevelItem(row);
        nameWidth = std::max(nameWidth, metrics.horizontalAdvance(name) + kColumnMargin);
        folderWidth = std::max(folderWidth, metrics.horizontalAdvance(folder) + kColumnMargin);
    }
    m_pList->setColumnWidth(0, nameWidth);
    m_pList->setColumnWidth(1, folderWidth);
    refresh();
}

void CPPSelFile::OnRemoveFiles()
{
    const int selected = int(m_pList->selectedItems().size());
    if (selected == 0)
        return;
    int removed = 0;
    int lowest = m_pList->topLevelItemCount();
    // Runs from the end so that taking a row out does not shift those still to be looked at, and
    // stops once all selected rows are gone. With rows 1 and 3 of five selected it removes 3, then
    // 1, and leaves lowest at 1.
    for (int i = m_pList->topLevelItemCount() - 1; i >= 0 && removed < selected; --i) {
        if (m_pList->topLevelItem(i)->isSelected()) {
            // takeTopLevelItem hands the row over to the caller, so it has to be deleted here.
            delete m_pList->takeTopLevelItem(i);
            ++removed;
            lowest = i;
        }
    }
    // Rows above the lowest removed one have kept their index.
    renumber(lowest);
    refresh();
}

void CPPSelFile::OnSortColumn(int column)
{
    // The encoding column does not sort; m_nSortFlags also has room for columns 0 and 1 only.
    if (column < 0 || column > 1)
        return;
    m_nSortColumn = column;
    // Taking a row out of the list forgets that it was selected.
    const QList<QTreeWidgetItem*> selected = m_pList->selectedItems();
    QList<QTreeWidgetItem*> rows;
    while (m_pList->topLevelItemCount() > 0)
        rows.append(m_pList->takeTopLevelItem(0));
    // Each column keeps its own flag for the direction of its next click: 0 ascending, 1
    // descending.
    const bool descending = m_nSortFlags[column] != 0;
    // Stable, so rows that compare equal keep their present order: a click on names and then on
    // folders lists each folder's files by name. Both directions compare strictly, as the sort
    // requires; negating the ascending test would call equal rows ordered.
    std::stable_sort(rows.begin(), rows.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const int order = a->text(column).compare(b->text(column), Qt::CaseInsensitive);
        return descending ? order > 0 : order < 0;
    });
    m_pList->addTopLevelItems(rows);
    for (QTreeWidgetItem* row : selected)
        row->setSelected(true);
    renumber(0);
    m_nSortFlags[column] = descending ? 0 : 1;
    updateRemoveButton();
}

void CPPSelFile::proposeOutDir(const QString& folder)
{
    // A folder that is gone is passed over without a message, and the field keeps what it had.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    m_strOutDir = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    m_pOutDir->setText(m_strOutDir);
    Q_EMIT completeChanged();
}

void CPPSelFile::OnBrowseOutDir()
{
    QString path = m_prompts.existingFolder(tr("请指定译文存储文件夹："), m_strOutDir);
    if (path.isEmpty())
        return;
    if (!QFileInfo(path).isDir()) {
        m_prompts.inform(tr("指定译文存储路径错误"));
        return;
    }
    // The closing slash is needed by the comparison with the folder cells below, which end with
    // one.
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    m_strOutDir = path;
    m_pOutDir->setText(m_strOutDir);

    for (int i = 0; i < m_pList->topLevelItemCount(); ++i) {
        // One match is enough for the warning, which is shown once and leaves the chosen folder in
        // force.
        if (m_pList->topLevelItem(i)->text(1).compare(m_strOutDir, Qt::CaseInsensitive) == 0) {
            m_prompts.warn(tr("所指定的译文文件存储路径与某些原文文件所在路径相同！\n\n"
                              "您最好指定其它文件夹来存储译文文件"));
            break;
        }
    }
    Q_EMIT completeChanged();
}

void CPPSelFile::renumber(int from)
{
    // from must be no higher than the first row whose index changed.
    for (int i = from; i < m_pList->topLevelItemCount(); ++i)
        m_pList->topLevelItem(i)->setData(0, kPosition, i);
}

void CPPSelFile::refresh()
{
    m_strFileCount = tr("%1 个文件").arg(m_pList->topLevelItemCount());
    m_pCount->setText(m_strFileCount);
    updateRemoveButton();
    Q_EMIT completeChanged();
}

void CPPSelFile::updateRemoveButton()
{
    m_pRemove->setEnabled(!m_pList->selectedItems().isEmpty());
}
