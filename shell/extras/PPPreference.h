#pragma once
// The preferences page: the default encoding and whether opening a file asks
// for the encoding.

#include <QWidget>

class QButtonGroup;
class QCheckBox;

class PPPreference : public QWidget
{
    Q_OBJECT
public:
    PPPreference(bool promptSelCode, int defCode, QWidget* parent = nullptr);

    bool promptSelCode() const;
    int defCode() const;

private:
    QCheckBox* m_promptSelCode = nullptr;
    QButtonGroup* m_defCode = nullptr;
};
