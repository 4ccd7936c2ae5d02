/*
 * Measures ever longer endings of the path until one no longer fits beside the prefix, then joins
 * the prefix and the ending one character shorter.
 */
#include "AbbreviatePath.h"

QString AbbreviatePath(const QString& path, int available,
                       const std::function<int(const QString&)>& width)
{
    if (width(path) < available)
        return path;
    const QString prefix = path.left(3) + QStringLiteral("...");
    const int prefixWidth = width(prefix);
    const qsizetype length = path.size();
    qsizetype i = 1;
    for (; i < length; ++i) {
        if (width(path.right(i)) + prefixWidth >= available)
            break;
    }
    // The ending of i characters was too wide; a break at i = 1 leaves the prefix alone.
    return prefix + path.right(i - 1);
}
