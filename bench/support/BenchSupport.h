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

// Sizes in MB from "--sizes 1,5,50" (or the given default).
QList<int> sizesFromArguments(const QStringList& arguments, const QList<int>& fallback);

} // namespace BenchSupport
