#pragma once
// The preferences page: the default encoding, whether opening a file asks
// for the encoding, and whether wrapped lines are joined for translation.

#include <QWidget>

class QButtonGroup;
class QCheckBox;

class PPPreference : public QWidget
{
    Q_OBJECT
public:
    PPPreference(bool promptSelCode, int defCode, bool joinWrappedLines, QWidget* parent = nullptr);

    bool promptSelCode() const;
    int defCode() const;
    bool joinWrappedLines() const;

private:
    QCheckBox* m_promptSelCode = nullptr;
    QCheckBox* m_joinWrappedLines = nullptr;
    QButtonGroup* m_defCode = nullptr;
};
