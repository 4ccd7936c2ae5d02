#pragma once

// The program's logging categories. Warnings are on by default; debug and info
// are enabled through QT_LOGGING_RULES, e.g. QT_LOGGING_RULES="parlex.*.debug=true".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcEngine)   // parlex.engine: loading and calling engine libraries
Q_DECLARE_LOGGING_CATEGORY(lcIo)       // parlex.io: reading and saving files
Q_DECLARE_LOGGING_CATEGORY(lcBatch)    // parlex.batch: batch runs
Q_DECLARE_LOGGING_CATEGORY(lcServer)   // parlex.server: translation servers
Q_DECLARE_LOGGING_CATEGORY(lcUserDict) // parlex.userdict: the user dictionary
