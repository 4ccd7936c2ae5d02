#pragma once
// The three code pages, chosen everywhere by an encoding index, and fast
// conversions between them and UTF-16 (QString). A character the target code
// page lacks becomes "?"; malformed input decodes to substitution characters.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace CodePage {

constexpr int Gbk = 936;
constexpr int Big5 = 950;
constexpr int ShiftJis = 932;

constexpr int kEncodingCount = 3;

// Encoding index 0 GBK, 1 BIG5, 2 SHIFT-JIS; an index outside 0-2 gives GBK.
int fromEncodingIndex(int encodingIndex);
// -1 for a code page that is not one of the three.
int toEncodingIndex(int codePage);
// "GBK", "BIG5", "SHIFT-JIS".
QString encodingName(int encodingIndex);

// The converters behind these are cached per thread; a code page other than
// the three converts as GBK. Malformed input decodes to U+FFFD, which any of
// the three encodes as "?".
QString decode(QByteArrayView bytes, int codePage);
QByteArray encode(QStringView text, int codePage);

} // namespace CodePage
