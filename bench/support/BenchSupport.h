#pragma once
// Small helpers the benchmark programs share.

#include <QString>

namespace BenchSupport {

// The program folder the build produced, with the shipped engines.
QString builtProgramFolder();
// Points PARLEX_PROGRAM_DIR at it and the per-user folders at an empty
// temporary place, so that the shipped dictionary engines are used.
void useShippedEngines(const QString& userRoot);

// Resident and peak resident memory of this process, in MiB.
double residentMiB();
double peakMiB();

// The resident memory by where it lies, in MiB: pages of font files (a face
// mapped twice counts twice), the heap with the other anonymous memory, and
// the other mapped files (the code and data of the program and its libraries).
struct ResidentParts
{
    double fonts = 0;
    double anonymous = 0;
    double files = 0;
};
ResidentParts residentParts();

// Sizes in MB from "--sizes 1,5,50" (or the given default).
QList<int> sizesFromArguments(const QStringList& arguments, const QList<int>& fallback);

} // namespace BenchSupport
