#pragma once
// What one batch run works through: the sources in display order and the
// choices made for all of them.

#include <QList>
#include <QString>
#include <QStringList>

struct BatchJob
{
    QStringList sources; // full paths
    QString outDir;      // ends with "/"
    int direction = 0;   // catalogue index 0-5
    bool saveCompare = false;
    // The lines of one paragraph are translated as one (the translation gets
    // one line per paragraph).
    bool joinWrappedLines = false;
    // Encoding index 0-4 (GBK, BIG5, SHIFT-JIS, UTF-8, UTF-16); for the
    // sources -1 detects each file's, GBK unless certain. A byte-order mark
    // always decides.
    int srcCode = 0;
    int dstCode = 0;
    // Per source, the encoding index the user set for that file, which wins
    // over srcCode (-1 or missing: srcCode's rule).
    QList<int> sourceCodes;
    // Files translated at the same time, each by its own engine binding; the
    // host still hears of them one after another, in this order.
    int jobs = 1;
    // Each job holds an engine host and a few files open.
    static constexpr int kMaxJobs = 256;
};
