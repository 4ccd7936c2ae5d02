#pragma once
// The code pages, chosen everywhere by an encoding index, and fast
// conversions between them and UTF-16 (QString). A character the target code
// page lacks becomes "?"; malformed input decodes to U+FFFD.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace CodePage {

constexpr int Gbk = 936;
constexpr int Big5 = 950;
constexpr int ShiftJis = 932;
constexpr int Utf8 = 65001;
constexpr int Utf16Le = 1200;
constexpr int Utf16Be = 1201;

// Encoding index 0 GBK, 1 BIG5, 2 SHIFT-JIS, 3 UTF-8, 4 UTF-16.
constexpr int kEncodingCount = 5;
// The first three, the only ones the comparison form and the engines' narrow
// texts know of.
constexpr int kLegacyEncodingCount = 3;

// An index outside 0-4 gives GBK; UTF-16 gives its little-endian form.
int fromEncodingIndex(int encodingIndex);
// -1 for a code page that is none of them; both UTF-16 forms give 4.
int toEncodingIndex(int codePage);
// "GBK", "BIG5", "SHIFT-JIS", "UTF-8", "UTF-16".
QString encodingName(int encodingIndex);
// The index of a name as the command line and the settings spell it
// (case and "-", "_" ignored; CP936, CP950, CP932, SJIS accepted), or -1.
int encodingIndexOfName(QString name);

// UTF-8 and UTF-16 hold every character.
bool isUnicode(int codePage);

// A character as messages name it: “ｶ”（U+FF76）.
QString characterName(char32_t c);

// What the last decode or encode on this thread could not convert.
struct Losses
{
    qsizetype invalidBytes = 0; // decoded as U+FFFD
    qsizetype unmappable = 0;   // encoded as "?"
    char32_t firstUnmappable = 0;
};

// The converters behind these are cached per thread; a code page other than
// these converts as GBK. No byte-order mark is read or written here.
QString decode(QByteArrayView bytes, int codePage, Losses* losses = nullptr);
QByteArray encode(QStringView text, int codePage, Losses* losses = nullptr);

} // namespace CodePage
