#include "OutputNames.h"

#include <QSet>

namespace {

QString fileName(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString numbered(const QString& name, int n)
{
    // A leading dot starts a hidden name, not an extension.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const qsizetype cut = dot > 0 ? dot : name.size();
    return name.left(cut) + QStringLiteral(" (%1)").arg(n) + name.mid(cut);
}

} // namespace

QStringList outputNames(const QStringList& sources)
{
    QSet<QString> plain;
    for (const QString& source : sources)
        plain.insert(fileName(source));
    QSet<QString> taken;
    QStringList names;
    names.reserve(sources.size());
    for (const QString& source : sources) {
        const QString name = fileName(source);
        QString chosen = name;
        // A number is never one that another source's own name already has.
        for (int n = 2; taken.contains(chosen) || (chosen != name && plain.contains(chosen)); ++n)
            chosen = numbered(name, n);
        taken.insert(chosen);
        names << chosen;
    }
    return names;
}
