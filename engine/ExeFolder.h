#pragma once
// The program folder (ProgramFolder.h says how it is found) in the two forms
// the engine layer uses.

#include <QString>
#include <cstddef>

// Writes the folder (NUL-terminated) into buffer and returns its length in
// bytes; 0 with an empty buffer when it cannot be obtained or does not fit.
int ExeFolder(char* buffer, std::size_t size);

// The same as a QString (empty when it cannot be obtained).
QString ExeFolderPath();
