#pragma once
// Line-break normalisation shared by file reading, the encoding preview and
// paste: every CR LF, lone CR and lone LF becomes CR LF, scanning from the
// left (so LF CR is two breaks). CR and LF never occur as the second byte of
// a double-byte character in GBK, BIG5 or SHIFT-JIS, so a byte scan is exact.

#include <QByteArray>
#include <QString>

// Text that needs no change is returned as the same shared data.
QByteArray NormalizeLineBreaks(const QByteArray& text);
QString NormalizeLineBreaks(const QString& text);
