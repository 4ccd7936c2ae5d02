#pragma once
// The list of the translation check ("检查译文"): one row per finding with the
// pair's number, what is wrong and both sentences. A click on a row selects
// the pair in both panes of the window it was made for.

#include "TranslationCheck.h"

#include <QPointer>
#include <QWidget>

class CChildFrame;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

class CTranslationCheckPanel : public QWidget
{
    Q_OBJECT

public:
    explicit CTranslationCheckPanel(QWidget* parent = nullptr);

    // Checks the window's document and lists what it found.
    void check(CChildFrame* frame);
    int rowCount() const;
    // As a click on the row does.
    void activateRow(int row);

private:
    QPointer<CChildFrame> m_pFrame;
    QLabel* m_pSummary = nullptr;
    QTreeWidget* m_pList = nullptr;

    void rowActivated(QTreeWidgetItem* item);
};
