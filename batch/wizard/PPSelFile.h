#pragma once
// Wizard step 1: the source files (name and folder per row) and the output
// folder.

#include <QWizardPage>

class IPrompts;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class CPPSelFile : public QWizardPage
{
    Q_OBJECT

public:
    CPPSelFile(IPrompts& prompts, QWidget* parent = nullptr);

    // Full paths in display order.
    QStringList sources() const;
    // Per source, the encoding index the user set in the list, or -1.
    QList<int> sourceCodes() const;
    // Per source, the encoding set in the list, else the one the list shows
    // for it (defCode for an undecided guess), or -1 for plain ASCII: what a
    // run that detects each file reads it as.
    QList<int> detectedCodes(int defCode) const;
    // The source encoding the listed files' detection proposes for the run:
    // the one encoding they agree on, -1 (detect each) when they differ,
    // defCode when none of them shows one.
    int proposedSourceCode(int defCode) const;
    // Ends with "/" once chosen.
    QString outDir() const { return m_strOutDir; }
    // The folder a previous run wrote to, taken while it still exists.
    void proposeOutDir(const QString& folder);
    QString fileCountText() const { return m_strFileCount; }

    QTreeWidget* fileList() const { return m_pList; }
    QPushButton* addButton() const { return m_pAdd; }
    QPushButton* removeButton() const { return m_pRemove; }
    QPushButton* browseButton() const { return m_pBrowse; }

    bool isComplete() const override;
    bool validatePage() override;

    void OnAddFiles();
    void OnRemoveFiles();
    void OnSortColumn(int column);
    void OnBrowseOutDir();

protected:
    void showEvent(QShowEvent* event) override;

private:
    IPrompts& m_prompts;
    QTreeWidget* m_pList;
    QLabel* m_pCount;
    QLineEdit* m_pOutDir;
    QPushButton* m_pAdd;
    QPushButton* m_pRemove;
    QPushButton* m_pBrowse;
    QString m_strFileCount;
    QString m_strOutDir;
    int m_nSortFlags[2] = {0, 0};
    int m_nSortColumn = 0;
    bool m_bColumnsSized = false;

    void renumber(int from);
    void refresh();
    void updateRemoveButton();
};
