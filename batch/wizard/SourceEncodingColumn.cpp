/*
 * Fills and edits the encoding column of a file list, keeping its state in item data and not in
 * the delegate. Detection stores a code, what kind of finding it was, and that the user has not
 * chosen; an edit replaces the code and marks it as chosen. The two queries read these roles back,
 * so detect must have run on a row before its proposal means anything. Combo box entries stand in
 * encoding index order, so an entry's position is the code itself.
 */
#include "SourceEncodingColumn.h"

#include "CodePage.h"
#include "EncodingDetector.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QTreeWidget>

namespace {

// The encoding index shown (detected or set) and whether the user set it.
constexpr int kCodeRole = Qt::UserRole + 1;
constexpr int kChosenRole = Qt::UserRole + 2;
// What detection made of the row's bytes.
constexpr int kFoundRole = Qt::UserRole + 3;
// Stored as an int in kFoundRole and read back by proposedCode.
enum Found
{
    Code,
    PlainAscii,
    Undecided
};
// Enough of a file for its encoding to show; the run reads all of it.
constexpr qint64 kSampleBytes = 64 * 1024;

// Columns edited by nothing.
class ReadOnlyColumn : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return nullptr;
    }
};

} // namespace

void SourceEncodingColumn::install(QTreeWidget* list)
{
    // The editable flag covers a whole row, so the other columns need a delegate that refuses an
    // editor. The column's own delegate takes precedence over this one. The view does not own its
    // delegates, hence the list as parent.
    list->setItemDelegate(new ReadOnlyColumn(list));
    list->setItemDelegateForColumn(kColumn, new SourceEncodingColumn(list));
    list->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::SelectedClicked);
}

void SourceEncodingColumn::detect(QTreeWidgetItem* row, const QString& path)
{
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    QByteArray sample;
    // Only a regular file is read: a pipe would block the wizard.
    QFile file(path);
    if (QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly))
        sample = file.read(kSampleBytes);
    const EncodingGuess guess = DetectEncoding(sample);
    // A negative index becomes 0, so the row always holds a code that the combo box can show.
    const int code = std::max(0, CodePage::toEncodingIndex(guess.codePage));
    row->setData(kColumn, kCodeRole, code);
    row->setData(kColumn, kChosenRole, false);
    // Plain ASCII is tested first and wins over undecided. The finding is stored apart from the
    // code because the code alone cannot tell a detected encoding from a fallback.
    row->setData(kColumn, kFoundRole,
                 guess.plainAscii ? PlainAscii : (guess.undecided ? Undecided : Code));
    row->setText(kColumn, guess.certain || guess.plainAscii
                              ? CodePage::encodingName(code)
                              : tr("%1（推测）").arg(CodePage::encodingName(code)));
}

int SourceEncodingColumn::chosenCode(const QTreeWidgetItem* row)
{
    return row->data(kColumn, kChosenRole).toBool() ? row->data(kColumn, kCodeRole).toInt() : -1;
}

// An empty result means the row has no say; -1 means its file should be detected on its own.
// Undecided bytes with a UTF-8 default give -1, with a GBK default 0.
std::optional<int> SourceEncodingColumn::proposedCode(const QTreeWidgetItem* row, int defCode)
{
    if (chosenCode(row) >= 0)
        return std::nullopt;
    switch (row->data(kColumn, kFoundRole).toInt()) {
    case PlainAscii:
        return std::nullopt;
    case Undecided:
        // Such bytes are neither UTF-8 nor UTF-16.
        return defCode >= 0 && defCode < CodePage::kLegacyEncodingCount ? defCode : -1;
    default:
        return row->data(kColumn, kCodeRole).toInt();
    }
}

QWidget* SourceEncodingColumn::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                            const QModelIndex&) const
{
    auto* choice = new QComboBox(parent);
    for (int e = 0; e < CodePage::kEncodingCount; ++e)
        choice->addItem(CodePage::encodingName(e));
    choice->setAccessibleName(tr("原文编码"));
    // A choice made from the list applies at once.
    auto* self = const_cast<SourceEncodingColumn*>(this);
    connect(choice, &QComboBox::activated, self,
            [self, choice] { Q_EMIT self->commitData(choice); });
    return choice;
}

void SourceEncodingColumn::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* choice = qobject_cast<QComboBox*>(editor))
        choice->setCurrentIndex(index.data(kCodeRole).toInt());
}

void SourceEncodingColumn::setModelData(QWidget* editor, QAbstractItemModel* model,
                                        const QModelIndex& index) const
{
    auto* choice = qobject_cast<QComboBox*>(editor);
    if (!choice || choice->currentIndex() < 0)
        return;
    model->setData(index, choice->currentIndex(), kCodeRole);
    // From here on chosenCode returns the code and proposedCode nothing, even if the code equals
    // the detected one. kFoundRole keeps its old value, which is no longer consulted.
    model->setData(index, true, kChosenRole);
    // Replaces the text from detect, and with it the mark of a guess.
    model->setData(index, CodePage::encodingName(choice->currentIndex()), Qt::DisplayRole);
}
