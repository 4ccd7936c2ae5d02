#pragma once
// The program folder: the running executable's folder with a trailing "/".
// Tests and benchmarks point it elsewhere with the environment variable
// PARLEX_PROGRAM_DIR (a folder; a trailing "/" is added when missing).

#include <QString>
#include <cstddef>

// Writes the folder (NUL-terminated) into buffer and returns its length in
// bytes; 0 with an empty buffer when it cannot be obtained or does not fit.
int ExeFolder(char* buffer, std::size_t size);

// The same as a QString (empty when it cannot be obtained).
QString ExeFolderPath();
