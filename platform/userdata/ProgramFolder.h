#pragma once
// The program folder: the folder of the running executable (links resolved, so
// an installed bin/parlex that links into the program folder finds it), with a
// trailing "/". Tests and benchmarks point it elsewhere with the environment
// variable PARLEX_PROGRAM_DIR (a folder; a trailing "/" is added when missing).

#include <string>

namespace ProgramFolder {

// Empty when it cannot be obtained.
std::string path();

} // namespace ProgramFolder
