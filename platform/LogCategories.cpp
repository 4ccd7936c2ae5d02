/*
 * Each definition passes QtWarningMsg, so debug and info messages stay silent until a logging rule
 * enables them.
 */
#include "LogCategories.h"

Q_LOGGING_CATEGORY(lcEngine, "parlex.engine", QtWarningMsg)
Q_LOGGING_CATEGORY(lcIo, "parlex.io", QtWarningMsg)
Q_LOGGING_CATEGORY(lcBatch, "parlex.batch", QtWarningMsg)
Q_LOGGING_CATEGORY(lcServer, "parlex.server", QtWarningMsg)
Q_LOGGING_CATEGORY(lcUserDict, "parlex.userdict", QtWarningMsg)
