#pragma once
// The OK and Cancel buttons of our dialogs, with the interface's texts; they
// accept and reject the dialog. The caller places the box in its layout.

class QDialog;
class QDialogButtonBox;

QDialogButtonBox* createOkCancelButtons(QDialog* dialog);
