#pragma once
// The user words of the six directions, one tab each: add (through the
// add-word dialog), delete the selected words, clear everything, and carry
// all user dictionaries to another installation in one exchange file.
// The main frame builds it without a parent and runs it through the prompts.

#include "UserDictStore.h"

#include <QDialog>
#include <array>

class IPrompts;
class QPushButton;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

class CUserDictDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CUserDictDlg(IPrompts& prompts, QWidget* parent = nullptr);

    // Rebuilds the columns and rows for the current tab.
    void RefreshWordList();
    // The direction of the current tab, -1 when none is selected.
    int currentDirection() const;
    const CUserDictStore& store() const { return m_store; }

    // Item data: Qt::UserRole holds the row's position, this role the word's GBK bytes.
    static constexpr int kWordBytesRole = Qt::UserRole + 1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    IPrompts& m_prompts;
    CUserDictStore m_store;
    QTabBar* m_pTabs = nullptr;
    QTreeWidget* m_pList = nullptr;
    int m_nSortColumn = -1;
    bool m_bColumnsSized = false; // sized against the list's real width
    // 0: the next click on the column sorts ascending, 1: descending.
    std::array<int, 3> m_sortFlags{};

    void onAdd();
    void onDelete();
    void onImport();
    void onExport();
    void onClear();
    void onColumnClicked(int column);

    QTreeWidgetItem* makeRow(int direction, const UserWord& entry) const;
    void fillRow(QTreeWidgetItem* item, int direction, const UserWord& entry) const;
    void renumberFrom(int row);
    void selectOnly(QTreeWidgetItem* item);
    // The direction's share of the list's width for each column, then widenColumns.
    void sizeColumns(int direction);
    void widenColumns(int direction);
    QPushButton* addButton(const QString& text, const char* name);
};
