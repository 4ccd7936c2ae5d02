#pragma once
// The file names the outputs of a batch get in their one output folder. Two
// sources of the same name from different folders would write one file; the
// later ones get a number before their extension ("a (2).txt").

#include <QStringList>

QStringList outputNames(const QStringList& sources);
