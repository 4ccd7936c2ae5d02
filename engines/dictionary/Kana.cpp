#include "Kana.h"

#include "TextUnits.h"

namespace Kana {

namespace {

// Katakana U+30A1 (small a) to U+30F6 (small ke); "" marks the small tsu.
const char* const kRomaji[] = {
    "a",  "a",  "i",   "i",  "u",  "u",   "e",  "e",   "o",  "o",  "ka", "ga", "ki", "gi", "ku",
    "gu", "ke", "ge",  "ko", "go", "sa",  "za", "shi", "ji", "su", "zu", "se", "ze", "so", "zo",
    "ta", "da", "chi", "ji", "",   "tsu", "zu", "te",  "de", "to", "do", "na", "ni", "nu", "ne",
    "no", "ha", "ba",  "pa", "hi", "bi",  "pi", "fu",  "bu", "pu", "he", "be", "pe", "ho", "bo",
    "po", "ma", "mi",  "mu", "me", "mo",  "ya", "ya",  "yu", "yu", "yo", "yo", "ra", "ri", "ru",
    "re", "ro", "wa",  "wa", "i",  "e",   "o",  "n",   "vu", "ka", "ke",
};
static_assert(sizeof(kRomaji) / sizeof(kRomaji[0]) == 0x30F6 - 0x30A1 + 1);

bool isSmallY(char16_t k)
{
    return k == 0x30E3 || k == 0x30E5 || k == 0x30E7;
}

bool isSmallVowel(char16_t k)
{
    return k == 0x30A1 || k == 0x30A3 || k == 0x30A5 || k == 0x30A7 || k == 0x30A9;
}

} // namespace

bool isAllKana(std::u16string_view text)
{
    if (text.empty())
        return false;
    for (char16_t c : text)
        if (!TextUnits::isKana(c) && c != 0x30FC)
            return false;
    return true;
}

std::u16string toHiragana(std::u16string_view text)
{
    std::u16string out(text);
    for (char16_t& c : out)
        if (c >= 0x30A1 && c <= 0x30F6)
            c = char16_t(c - 0x60);
    return out;
}

std::u16string romanized(std::u16string_view kana)
{
    std::string out;
    bool doubleNext = false;
    for (size_t i = 0; i < kana.size(); ++i) {
        char16_t k = kana[i];
        if (k >= 0x3041 && k <= 0x3096)
            k = char16_t(k + 0x60);
        if (k == 0x30FC) {
            if (!out.empty())
                out += out.back();
            continue;
        }
        if (k < 0x30A1 || k > 0x30F6)
            continue;
        if (k == 0x30C3) {
            doubleNext = true;
            continue;
        }
        std::string syllable = kRomaji[k - 0x30A1];
        if (i + 1 < kana.size()) {
            char16_t next = kana[i + 1];
            if (next >= 0x3041 && next <= 0x3096)
                next = char16_t(next + 0x60);
            if (isSmallY(next) && syllable.size() >= 2 && syllable.back() == 'i') {
                const char vowel = kRomaji[next - 0x30A1][1];
                syllable.pop_back();
                if (syllable != "sh" && syllable != "ch" && syllable != "j")
                    syllable += 'y';
                syllable += vowel;
                ++i;
            } else if (isSmallVowel(next) && syllable.size() >= 2) {
                syllable.back() = kRomaji[next - 0x30A1][0];
                ++i;
            }
        }
        if (doubleNext && !syllable.empty() && syllable[0] != 'a' && syllable[0] != 'i' &&
            syllable[0] != 'u' && syllable[0] != 'e' && syllable[0] != 'o')
            out += syllable[0] == 'c' ? 't' : syllable[0];
        doubleNext = false;
        out += syllable;
    }
    return std::u16string(out.begin(), out.end());
}

} // namespace Kana
