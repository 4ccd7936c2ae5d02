#pragma once
// Why a file operation failed, in the interface's language: the errno (or
// AtomicFile::kNotRegular) as a short reason to put after a message.

#include <QString>

// Empty for 0.
QString SystemErrorText(int error);
