#pragma once
// The preferences page: the default encoding, whether opening a file asks
// for the encoding, whether wrapped lines are joined for translation, and
// whether runs look sentences up in the translation memory.

#include <QWidget>

class QButtonGroup;
class QCheckBox;

class CPPPreference : public QWidget
{
    Q_OBJECT
public:
    CPPPreference(bool promptSelCode, int defCode, bool joinWrappedLines, bool memoryLookup,
                  QWidget* parent = nullptr);

    bool promptSelCode() const;
    int defCode() const;
    bool joinWrappedLines() const;
    bool memoryLookup() const;

private:
    QCheckBox* m_promptSelCode = nullptr;
    QCheckBox* m_joinWrappedLines = nullptr;
    QButtonGroup* m_defCode = nullptr;
    QCheckBox* m_memoryLookup = nullptr;
};
