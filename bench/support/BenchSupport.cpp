/*
 * Prepares a benchmark's environment, reads its size list and measures the process's own memory
 * through Linux's /proc. The memory functions read the files afresh on each call and turn kB into
 * MiB. The environment must be set before the code that reads it runs.
 */
#include "BenchSupport.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QStringList>

namespace {

// name includes the colon, and the first word after it is taken as kB: "VmRSS: 20480 kB" gives 20.
// An unreadable file or absent field gives -1.
double statusField(const char* name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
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

// Each variable gets its own folder under userRoot, so settings, data and cache stay out of the
// user's real ones.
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

// The kernel's high-water mark, which does not drop when memory is freed.
double peakMiB()
{
    return statusField("VmHWM:");
}

ResidentParts residentParts()
{
    ResidentParts parts;
    QFile maps(QStringLiteral("/proc/self/smaps"));
    if (!maps.open(QIODevice::ReadOnly))
        return parts;
    // Points at the total for the mapping being read; its Rss line comes after its first line,
    // which picks the total.
    double* current = &parts.anonymous;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        if (line.startsWith("Rss:")) {
            *current += line.mid(4).trimmed().split(' ').first().toDouble() / 1024.0;
            continue;
        }
        // A mapping's first line: "start-end perms offset device inode [path]".
        const QList<QByteArray> fields = line.simplified().split(' ');
        // Skips the attribute lines, such as "Size: 4 kB", whose first word ends in a colon and
        // has no address range.
        if (fields.size() < 5 || !fields[0].contains('-') || fields[0].endsWith(':'))
            continue;
        const QByteArray path = fields.size() > 5 ? fields[5] : QByteArray();
        // Mappings without a path and bracketed ones such as [heap] count as anonymous.
        if (!path.startsWith('/'))
            current = &parts.anonymous;
        else if (path.contains("/fonts/") || path.endsWith(".ttf") || path.endsWith(".ttc") ||
                 path.endsWith(".otf"))
            current = &parts.fonts;
        else
            current = &parts.files;
    }
    return parts;
}

// Entries that are not positive numbers are dropped: "5,x,20" gives 5 and 20, while "0" alone
// gives the fallback.
QList<int> sizesFromArguments(const QStringList& arguments, const QList<int>& fallback)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--sizes"));
    if (at < 0 || at + 1 >= arguments.size())
        return fallback;
    QList<int> sizes;
    for (const QString& part : arguments.at(at + 1).split(QLatin1Char(','))) {
        const int mb = part.toInt();
        if (mb > 0)
            sizes.append(mb);
    }
    return sizes.isEmpty() ? fallback : sizes;
}

} // namespace BenchSupport
