/*
 * Gives the benchmark programs their environment, memory figures and size list. The folders are
 * passed on through environment variables, so they must be set before the code that reads them
 * runs. Memory comes from the text of /proc/self/status, with -1 when it cannot be read or lacks
 * the field.
 */
#include "BenchSupport.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QStringList>

namespace {

double statusField(const char* name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The file counts in kB: "VmRSS:   5120 kB" is cut to "5120" and gives 5.0.
        if (line.startsWith(name))
            return line.mid(int(qstrlen(name))).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

} // namespace

namespace BenchSupport {

QString builtProgramFolder()
{
    return QStringLiteral(PARLEX_BUILT_PROGRAM_DIR);
}

void useShippedEngines(const QString& userRoot)
{
    qputenv("PARLEX_PROGRAM_DIR", QFile::encodeName(builtProgramFolder()));
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const QString folder = userRoot + QLatin1Char('/') + QLatin1String(name);
        QDir().mkpath(folder);
        qputenv(name, QFile::encodeName(folder));
    }
}

double residentMiB()
{
    return statusField("VmRSS:");
}

double peakMiB()
{
    return statusField("VmHWM:");
}

QList<int> sizesFromArguments(const QStringList& arguments, const QList<int>& fallback)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--sizes"));
    if (at < 0 || at + 1 >= arguments.size())
        return fallback;
    QList<int> sizes;
    for (const QString& part : arguments.at(at + 1).split(QLatin1Char(','))) {
        // Text that is not a number converts to 0 and is skipped, so "1,x,-5,50" gives 1 and 50.
        const int mb = part.toInt();
        if (mb > 0)
            sizes.append(mb);
    }
    return sizes.isEmpty() ? fallback : sizes;
}

} // namespace BenchSupport
