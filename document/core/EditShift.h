#pragma once
// The table shift after a paste or cut: the pane's text changed by d bytes
// since the last adjustment, and the change is taken to end at the caret when
// text was added and to start at the caret when text was removed.

#include "SentenceSpan.h"

// selectionStart / selectionEnd: the pane's selection after the edit.
void ShiftTableForEdit(SentenceTable& table, int d, int selectionStart, int selectionEnd);
