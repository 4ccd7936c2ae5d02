#pragma once
// Sentence pairs exchanged with other translation tools: TMX 1.4b (a
// translation memory) and XLIFF 1.2 (a bilingual document whose targets may
// be edited elsewhere). Languages are written as en, zh-CN, zh-TW and ja.
// Reading takes the pairs whose languages are the direction's; a unit's
// index is its place among the document's pairs (XLIFF ids), -1 in TMX.

#include "TranslationMemory.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

struct ExchangeLanguages
{
    QString source;
    QString target;
};

struct ExchangePair
{
    int index = -1;
    QString source;
    QString target;
};

namespace ExchangeFile {

// The codes of a direction; empty for an unknown one.
ExchangeLanguages languagesOf(int direction);

// The text without what XML 1.0 forbids (control characters other than tab,
// line feed and carriage return, unpaired surrogates, U+FFFE and U+FFFF);
// leftOut grows by the characters dropped.
QString xmlText(QStringView text, int& leftOut);

// Texts go through xmlText; leftOut (when given) says how many characters it dropped.
QByteArray writeTmx(int direction, const std::vector<MemoryPair>& pairs, int* leftOut = nullptr);
QByteArray writeXliff(int direction, const QString& original, const std::vector<MemoryPair>& pairs,
                      int* leftOut = nullptr);

// Nothing when the bytes are not such a file (error says why).
std::optional<std::vector<ExchangePair>> readTmx(const QByteArray& bytes, int direction,
                                                 QString& error);
std::optional<std::vector<ExchangePair>> readXliff(const QByteArray& bytes, int direction,
                                                   QString& error);

} // namespace ExchangeFile
