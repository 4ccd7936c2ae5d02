// The entry point the application's translation-options command calls.

#include "ConfigDialog.h"
#include "EnginesConfFile.h"

#include <QApplication>

// 1 saved, 0 cancelled, -1 not run (no application object or an error).
extern "C" __attribute__((visibility("default"))) int DoConfig()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return -1;
    try {
        ConfigDialog dialog(EnginesConfFile::defaultPath(), QApplication::activeWindow());
        // This module is outside the application and runs its own dialog.
        return dialog.exec() == QDialog::Accepted ? 1 : 0;
    } catch (...) {
        return -1;
    }
}
