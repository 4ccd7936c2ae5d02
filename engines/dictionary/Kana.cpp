/*
 * Brings kana into one spelling for lookup and spells it out in Latin letters when no word is
 * found. Folding replaces half-width katakana and full-width digits, and joins a sound mark to the
 * kana already written before it. Romanizing shifts hiragana into the katakana block so that a
 * single table serves both scripts, then lets a small kana change the syllable next to it. The
 * functions keep no state between calls and work on single UTF-16 units.
 */
#include "Kana.h"

#include "TextUnits.h"

#include <unicode/normalizer2.h>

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
// The table is indexed by k - 0x30A1, so a missing or extra entry would shift the syllables after
// it; the count must stay 86.
static_assert(sizeof(kRomaji) / sizeof(kRomaji[0]) == 0x30F6 - 0x30A1 + 1);

// Expects katakana: callers shift hiragana up by 0x60 first.
bool isSmallY(char16_t k)
{
    return k == 0x30E3 || k == 0x30E5 || k == 0x30E7;
}

bool isSmallVowel(char16_t k)
{
    return k == 0x30A1 || k == 0x30A3 || k == 0x30A5 || k == 0x30A7 || k == 0x30A9;
}

// Full-width forms of U+FF61 to U+FF9D.
constexpr char16_t kFullWidth[] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,
    0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB,
    0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1,
    0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5,
    0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9,
    0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3,
};
static_assert(sizeof(kFullWidth) / sizeof(kFullWidth[0]) == 0xFF9D - 0xFF61 + 1);

constexpr char16_t kVoicedMark = 0xFF9E;
constexpr char16_t kSemiVoicedMark = 0xFF9F;

// The kana that base and a half-width mark compose to, or 0.
char16_t composed(char16_t base, char16_t mark)
{
    // From ka to chi the plain kana have odd codes and the voiced one follows: 0x30AB (ka) gives
    // 0x30AC (ga). The small tsu at 0x30C3 breaks that parity, so tsu, te and to are named one by
    // one.
    if (mark == kVoicedMark) {
        if ((base >= 0x30AB && base <= 0x30C1 && (base & 1)) || base == 0x30C4 || base == 0x30C6 ||
            base == 0x30C8)
            return char16_t(base + 1);
        // The ha row runs in threes, plain, voiced, semi-voiced: 0x30CF (ha), 0x30D0 (ba), 0x30D1
        // (pa). Hence +1 here and +2 for the semi-voiced mark.
        if (base >= 0x30CF && base <= 0x30DB && (base - 0x30CF) % 3 == 0)
            return char16_t(base + 1);
        switch (base) {
        case 0x30A6:
            return 0x30F4;
        case 0x30EF:
            return 0x30F7;
        case 0x30F2:
            return 0x30FA;
        default:
            return 0;
        }
    }
    if (base >= 0x30CF && base <= 0x30DB && (base - 0x30CF) % 3 == 0)
        return char16_t(base + 2);
    return 0;
}

constexpr char16_t kCombiningVoicedMark = 0x3099;
constexpr char16_t kCombiningSemiVoicedMark = 0x309A;

// The character base and a combining mark compose to, as NFC does, or 0.
char16_t composedWithCombining(char16_t base, char16_t mark)
{
    UErrorCode status = U_ZERO_ERROR;
    // ICU owns this shared instance; it must not be deleted.
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status) || !nfc)
        return 0;
    // composePair gives a negative value when the two do not compose, which becomes 0 here.
    const UChar32 joined = nfc->composePair(base, mark);
    return joined > 0 && joined <= 0xFFFF ? char16_t(joined) : char16_t(0);
}

} // namespace

// The result can be shorter than the input, since a kana and its mark become one unit: 0xFF76
// 0xFF9E ends as the single 0x30AC. Offsets into the input therefore don't carry over to it.
std::u16string foldWidths(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (const char16_t c : text) {
        if (c == kCombiningVoicedMark || c == kCombiningSemiVoicedMark) {
            const char16_t joined =
                out.empty() ? char16_t(0) : composedWithCombining(out.back(), c);
            if (joined)
                out.back() = joined;
            else
                out += c;
        } else if (c == kVoicedMark || c == kSemiVoicedMark) {
            // The base is taken from out, where it is already full width, the only form composed()
            // knows. A mark that finds no partner is kept as a spacing mark of its own.
            const char16_t joined = out.empty() ? char16_t(0) : composed(out.back(), c);
            if (joined)
                out.back() = joined;
            else
                out += c == kVoicedMark ? char16_t(0x309B) : char16_t(0x309C);
        } else if (c >= 0xFF61 && c <= 0xFF9D) {
            out += kFullWidth[c - 0xFF61];
        } else if (c >= 0xFF10 && c <= 0xFF19) {
            out += char16_t(u'0' + (c - 0xFF10));
        } else {
            out += c;
        }
    }
    return out;
}

bool isAllKana(std::u16string_view text)
{
    if (text.empty())
        return false;
    // The long mark 0x30FC is tested by itself so that words like "サーバー" pass.
    for (char16_t c : text)
        if (!TextUnits::isKana(c) && c != 0x30FC)
            return false;
    return true;
}

// Only 0x30A1 to 0x30F6 have a hiragana 0x60 below; the long mark stays as it is.
std::u16string toHiragana(std::u16string_view text)
{
    std::u16string out(text);
    for (char16_t& c : out)
        if (c >= 0x30A1 && c <= 0x30F6)
            c = char16_t(c - 0x60);
    return out;
}

// Characters outside the table, such as kanji or digits, are dropped, so the result may be empty.
std::u16string romanized(std::u16string_view kana)
{
    std::string out;
    bool doubleNext = false;
    for (size_t i = 0; i < kana.size(); ++i) {
        char16_t k = kana[i];
        if (k >= 0x3041 && k <= 0x3096)
            k = char16_t(k + 0x60);
        // A long mark repeats the last letter: "サーバー" becomes "saabaa". At the start there is
        // nothing to repeat.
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
            // "キャ" is "ki" without its i, then y and a: "kya". After sh, ch and j no y is written:
            // "シャ" is "sha".
            if (isSmallY(next) && syllable.size() >= 2 && syllable.back() == 'i') {
                const char vowel = kRomaji[next - 0x30A1][1];
                syllable.pop_back();
                if (syllable != "sh" && syllable != "ch" && syllable != "j")
                    syllable += 'y';
                syllable += vowel;
                ++i;
            } else if (isSmallVowel(next) && syllable.size() >= 2) {
                // The small vowel replaces the syllable's own: "ファ" turns "fu" into "fa". Bare
                // vowels are too short for this, so "ウィ" stays "ui".
                syllable.back() = kRomaji[next - 0x30A1][0];
                ++i;
            }
        }
        // A small tsu doubles the consonant that follows, with t before ch: "マッチ" is "matchi".
        // Before a vowel or at the end it leaves no trace.
        if (doubleNext && !syllable.empty() && syllable[0] != 'a' && syllable[0] != 'i' &&
            syllable[0] != 'u' && syllable[0] != 'e' && syllable[0] != 'o')
            out += syllable[0] == 'c' ? 't' : syllable[0];
        doubleNext = false;
        out += syllable;
    }
    // Widening byte by byte is right only because out holds nothing but ASCII from the table.
    return std::u16string(out.begin(), out.end());
}

} // namespace Kana
