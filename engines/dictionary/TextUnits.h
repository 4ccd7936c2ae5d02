#pragma once
// Character classes and UTF conversions the translators share. Lone
// surrogates become U+FFFD on the way out, so no output is malformed.

#include <string>
#include <string_view>

namespace TextUnits {

inline bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
// Latin letters with their accents (Latin-1, Extended-A and -B, Extended
// Additional), so "résumé" and "Łukasz" are words of their own.
inline bool isLatinLetter(char16_t c)
{
    return isAsciiLetter(c) || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) ||
           (c >= 0x1E00 && c <= 0x1EFF);
}
inline bool isCombiningMark(char16_t c)
{
    return c >= 0x300 && c <= 0x36F;
}
// Full-width digits and Latin letters ("ＣＰＵ").
inline bool isFullWidthAlnum(char16_t c)
{
    return (c >= 0xFF10 && c <= 0xFF19) || (c >= 0xFF21 && c <= 0xFF3A) ||
           (c >= 0xFF41 && c <= 0xFF5A);
}
inline bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}
inline bool isAsciiAlnum(char16_t c)
{
    return isAsciiLetter(c) || isAsciiDigit(c);
}
inline bool isHan(char16_t c)
{
    return (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || c == 0x3007;
}
inline bool isHiragana(char16_t c)
{
    return c >= 0x3041 && c <= 0x309F;
}
inline bool isKatakana(char16_t c)
{
    return (c >= 0x30A0 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) ||
           (c >= 0xFF66 && c <= 0xFF9F);
}
inline bool isKana(char16_t c)
{
    return isHiragana(c) || isKatakana(c);
}
inline bool isSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == 0x3000 || c == 0x00A0;
}
inline bool isLineBreak(char16_t c)
{
    return c == u'\r' || c == u'\n';
}
inline bool isHighSurrogate(char16_t c)
{
    return (c & 0xFC00) == 0xD800;
}
inline bool isLowSurrogate(char16_t c)
{
    return (c & 0xFC00) == 0xDC00;
}
inline char16_t toLower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

// A letter, digit or mark of a script that parts its words with spaces: Latin
// with its accents, Greek, Cyrillic, Arabic, Hangul, full-width Latin. Han,
// kana and the scripts written without spaces (Thai, Lao, Myanmar, Khmer) are not.
bool partsWordsWithSpaces(char16_t c);

// A number that is not negative in ASCII digits.
std::u16string decimal(int value);
std::u16string lowered(std::u16string_view text);
// Pairs kept, lone surrogates replaced by U+FFFD.
std::u16string wellFormed(std::u16string_view text);
std::string toUtf8(std::u16string_view text);
// Malformed bytes become U+FFFD.
std::u16string fromUtf8(std::string_view text);
std::u16string trimmed(std::u16string_view text);
// A phrase as the English translator compares it: one space between words
// (none at the ends), the typographic apostrophe as a plain one, and lower
// case unless keepCase.
std::u16string phraseKey(std::u16string_view phrase, bool keepCase = false);
// The first meaning of a meanings text: rows joined by ";;", meanings by ";".
std::u16string firstMeaning(std::u16string_view meanings);

} // namespace TextUnits
