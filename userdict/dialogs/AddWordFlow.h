#pragma once
// One new user word from start to end: the add-word dialog (with a proposed
// word), the question before an update, the store's change and the message
// when it fails. Shared by the dictionary dialog and the panes' context menu.

#include <QString>

class CUserDictStore;
class IPrompts;
class QWidget;

struct AddWordOutcome
{
    // CUserDictStore's result (kAdded, the updated position, kDeclined,
    // kFailed), or kCancelled when the dialog was cancelled.
    int result;
    QString word;
    static constexpr int kCancelled = -1024;
};

AddWordOutcome runAddWord(CUserDictStore& store, int direction, const QString& proposedWord,
                          IPrompts& prompts, QWidget* parent);
