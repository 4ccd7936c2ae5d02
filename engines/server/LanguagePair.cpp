/*
 * Maps a direction number to its fixed language data; the table lives as long as the program, so
 * callers may keep the pointer or a reference to the entry.
 */
#include "LanguagePair.h"

namespace {

const std::vector<std::string> kEnglish{"en"};
const std::vector<std::string> kJapanese{"ja"};
const std::vector<std::string> kSimplified{"zh", "zh-Hans", "zh-CN"};
// Many servers call Traditional Chinese "zt".
const std::vector<std::string> kTraditional{"zt", "zh-Hant", "zh-TW"};

// The row's position is the direction number: 0 is "EnHans", 5 is "HantEn". Reordering rows
// changes the meaning of every stored or built-in number.
const LanguagePair kPairs[] = {
    {"EnHans", "en", "English", "Simplified Chinese", kEnglish, kSimplified, false, false},
    {"EnHant", "en", "English", "Traditional Chinese", kEnglish, kTraditional, false, false},
    {"JaHans", "ja", "Japanese", "Simplified Chinese", kJapanese, kSimplified, true, false},
    {"JaHant", "ja", "Japanese", "Traditional Chinese", kJapanese, kTraditional, true, false},
    {"HansEn", "zh", "Simplified Chinese", "English", kSimplified, kEnglish, false, true},
    {"HantEn", "zh", "Traditional Chinese", "English", kTraditional, kEnglish, false, true},
};

} // namespace

const LanguagePair* LanguagePair::forDirection(int direction)
{
    if (direction < 0 || direction >= int(std::size(kPairs)))
        return nullptr;
    return &kPairs[direction];
}
