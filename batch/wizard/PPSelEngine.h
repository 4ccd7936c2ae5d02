#pragma once
// Wizard step 2: the direction, whether the source is saved with the
// translation, and how many files are translated at the same time.

#include <QWizardPage>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QSpinBox;

class CPPSelEngine : public QWizardPage
{
    Q_OBJECT

public:
    explicit CPPSelEngine(QWidget* parent = nullptr);

    // Catalogue index 0-5.
    int engine() const;
    bool saveCompare() const;
    // The lines of one paragraph are translated as one.
    bool joinWrappedLines() const;
    QCheckBox* joinWrappedLinesBox() const { return m_pJoinWrappedLines; }
    int jobs() const;

    QAbstractButton* engineButton(int direction) const;
    QCheckBox* saveCompareBox() const { return m_pSaveCompare; }
    QSpinBox* jobsBox() const { return m_pJobs; }

private:
    QButtonGroup* m_pEngines;
    QCheckBox* m_pSaveCompare;
    QCheckBox* m_pJoinWrappedLines;
    QSpinBox* m_pJobs;
};
