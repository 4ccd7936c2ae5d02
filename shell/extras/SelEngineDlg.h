#pragma once
// The engine choice dialog: the six directions in catalogue order; OK takes
// the selected row as the result index.

#include <QDialog>

class IPrompts;
class QListWidget;

class CSelEngineDlg : public QDialog
{
    Q_OBJECT

public:
    // Opens with the first row selected.
    explicit CSelEngineDlg(IPrompts& prompts, QWidget* parent = nullptr);

    // The chosen direction after OK, -1 before.
    int selectedIndex() const { return m_nIndex; }
    QListWidget* list() const { return m_pList; }

    // Runs the dialog through prompts with row current selected (the first
    // row when current is not a direction); the chosen index, or -1 on cancel.
    static int choose(IPrompts& prompts, int current, QWidget* parent);

    void accept() override;

private:
    IPrompts& m_prompts;
    QListWidget* m_pList = nullptr;
    int m_nIndex = -1;
};
