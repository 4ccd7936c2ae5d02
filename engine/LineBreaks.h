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

// The first unit at or after from, up to n, that may be a control character or
// beyond ASCII: stretches of printable ASCII are passed over four units at a
// time, so the scans for breaks over a whole file stay fast.
qsizetype SkipPrintableAscii(const char16_t* text, qsizetype from, qsizetype n);
