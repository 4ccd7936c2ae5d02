#pragma once
// Wizard step 4: hosts the run, with the current file and overall progress.
// Its Finish button starts, stops, continues and finally closes (the sheet
// decides through finishPressed).

#include <QWizardPage>
#include <functional>

class QCheckBox;
class QLabel;
class QProgressBar;

class CPPReport : public QWizardPage
{
    Q_OBJECT

public:
    explicit CPPReport(QWidget* parent = nullptr);

    // Called on activation and when Finish is pressed (true lets the wizard close).
    void setHandlers(std::function<void()> activated, std::function<bool()> finishPressed);

    bool askOnExists() const;
    void setOverallRange(int count);
    void setOverallPosition(int done);
    void setOverallText(const QString& text);
    // Shows the path shortened to the label's width.
    void setCurrentFile(const QString& path);
    void setFileRange(qint64 maximum);
    void setFilePosition(qint64 position);

    QLabel* currentFileLabel() const { return m_pCurrentFile; }
    QLabel* overallLabel() const { return m_pOverall; }
    QProgressBar* fileBar() const { return m_pFileBar; }
    QProgressBar* overallBar() const { return m_pOverallBar; }
    QCheckBox* askOnExistsBox() const { return m_pAskOnExists; }

    void initializePage() override;
    bool validatePage() override;

private:
    QLabel* m_pCurrentFile;
    QProgressBar* m_pFileBar;
    QLabel* m_pOverall;
    QProgressBar* m_pOverallBar;
    QCheckBox* m_pAskOnExists;
    // Bars hold ints; larger files are shown scaled down.
    int m_nFileShift = 0;
    std::function<void()> m_activated;
    std::function<bool()> m_finishPressed;
};
