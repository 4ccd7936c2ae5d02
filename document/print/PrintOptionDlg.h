#pragma once
// Asks what a print or preview shows: the original, the translation or the
// comparison text. The comparison is offered only after a completed
// translation; before that a remembered comparison choice falls back to the
// original.

#include <QDialog>

class QButtonGroup;
class QRadioButton;

class CPrintOptionDlg : public QDialog
{
    Q_OBJECT
public:
    enum Option
    {
        Original = 0,
        Translation = 1,
        Comparison = 2
    };

    CPrintOptionDlg(int option, bool comparisonAllowed, QWidget* parent = nullptr);

    int option() const;
    void setOption(int option);
    bool comparisonAllowed() const;

private:
    QButtonGroup* m_group = nullptr;
};
