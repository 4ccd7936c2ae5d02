#pragma once
// The encoding column of the batch file list: each source shows the encoding
// detected from its beginning, and the user may set another one by editing
// the cell. A set encoding is kept in the row; a detected one is only shown,
// the run detects again from the whole file.

#include <QStyledItemDelegate>
#include <optional>

class QTreeWidget;
class QTreeWidgetItem;

class SourceEncodingColumn : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kColumn = 2;

    // Makes the list's encoding column editable by a choice of encodings and
    // its other columns read-only.
    static void install(QTreeWidget* list);
    // Fills the row's cell from the file's beginning.
    static void detect(QTreeWidgetItem* row, const QString& path);
    // The encoding index the user set for the row, or -1 when it follows detection.
    static int chosenCode(const QTreeWidgetItem* row);
    // What the row's detection proposes for the run's source encoding (-1
    // detect): the encoding found or guessed; where the bytes favour no code
    // page, defCode if it is one; nothing when the row does not care (plain
    // ASCII, or set by the user).
    static std::optional<int> proposedCode(const QTreeWidgetItem* row, int defCode);

    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
};
