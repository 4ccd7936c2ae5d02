#pragma once
// What one batch run works through: the sources in display order and the
// choices made for all of them.

#include <QString>
#include <QStringList>

struct BatchJob
{
    QStringList sources; // full paths
    QString outDir;      // ends with "/"
    int direction = 0;   // catalogue index 0-5
    bool saveCompare = false;
    int srcCode = 0; // encoding index 0-2
    int dstCode = 0;
};
