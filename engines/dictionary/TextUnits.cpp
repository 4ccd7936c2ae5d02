/*
 * Classifies UTF-16 units, builds cleaned-up copies of text and converts between UTF-16 and UTF-8.
 * The functions keep no state and need no order of calls; those that take a string return a new
 * one and leave their input alone. UTF-8 is decoded by hand here, while encoding goes to the Utf8
 * helpers.
 */
#include "TextUnits.h"

#include "Utf8.h"

#include <unicode/uchar.h>

namespace TextUnits {

bool partsWordsWithSpaces(char16_t c)
{
    if (c < 0x80)
        return isAsciiAlnum(c);
    // Hangul syllables and full-width letters lie above 0x2E80, so they must be accepted before
    // the cut below turns that whole range away.
    if (isFullWidthAlnum(c) || (c >= 0xAC00 && c <= 0xD7A3))
        return true;
    // Ideographs, kana and the forms after them; surrogates.
    if (c >= 0x2E80)
        return false;
    if ((c >= 0x0E00 && c <= 0x0EFF) || (c >= 0x1000 && c <= 0x109F) ||
        (c >= 0x1780 && c <= 0x17FF))
        return false;
    return u_isalnum(c) || (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0;
}

std::u16string decimal(int value)
{
    std::u16string digits;
    do {
        // Digits come out lowest first and go in at the front: 305 gives 5, 05, 305. The do loop
        // runs once even for 0, which yields "0".
        digits.insert(digits.begin(), char16_t(u'0' + value % 10));
        value /= 10;
    } while (value > 0);
    return digits;
}

std::u16string lowered(std::u16string_view text)
{
    std::u16string out(text);
    for (char16_t& c : out)
        c = toLower(c);
    return out;
}

std::u16string wellFormed(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            out += c;
            out += text[++i];
        } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
            out += char16_t(0xFFFD);
        } else {
            out += c;
        }
    }
    return out;
}

std::string toUtf8(std::u16string_view text)
{
    return Utf8::fromUtf16(text);
}

std::u16string fromUtf8(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        char32_t cp = 0xFFFD;
        size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            len = 2;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4;
        }
        if (len > 1) {
            if (i + len > text.size()) {
                // The text ends inside the sequence: cp stays U+FFFD, and the bytes left are
                // decoded one by one.
                len = 1;
            } else {
                // The mask keeps the payload bits of the lead byte: 0x1F for 2 bytes, 0x0F for 3,
                // 0x07 for 4. E3 81 82 gives 3, then 0xC1, then 0x3042.
                cp = b & (0x7F >> len);
                for (size_t k = 1; k < len; ++k) {
                    const auto n = static_cast<unsigned char>(text[i + k]);
                    if ((n & 0xC0) != 0x80) {
                        cp = 0xFFFD;
                        // Only the bytes before the bad one are consumed, so E3 41 gives U+FFFD
                        // and then a proper "A".
                        len = k;
                        break;
                    }
                    cp = (cp << 6) | (n & 0x3F);
                }
                if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                    cp = 0xFFFD;
            }
        }
        Utf8::appendUtf16(out, cp);
        i += len;
    }
    return out;
}

std::u16string phraseKey(std::u16string_view phrase, bool keepCase)
{
    std::u16string key;
    bool space = false;
    for (char16_t c : phrase) {
        if (isSpace(c) || isLineBreak(c)) {
            // A blank is only remembered here and written before the next visible unit, so blanks
            // at the ends vanish and a run becomes one space.
            space = !key.empty();
            continue;
        }
        if (space)
            key += u' ';
        space = false;
        key += c == 0x2019 ? u'\'' : keepCase ? c : toLower(c);
    }
    return key;
}

std::u16string trimmed(std::u16string_view text)
{
    size_t a = 0;
    size_t b = text.size();
    while (a < b && (isSpace(text[a]) || isLineBreak(text[a])))
        ++a;
    while (b > a && (isSpace(text[b - 1]) || isLineBreak(text[b - 1])))
        --b;
    return std::u16string(text.substr(a, b - a));
}

std::u16string firstMeaning(std::u16string_view meanings)
{
    size_t start = 0;
    // Blank parts are passed over: ";; cat; dog" gives "cat". After a final ";" start equals the
    // size, where find and substr still work and yield an empty part.
    while (start <= meanings.size()) {
        size_t end = meanings.find(u';', start);
        if (end == std::u16string_view::npos)
            end = meanings.size();
        const std::u16string part = trimmed(meanings.substr(start, end - start));
        if (!part.empty())
            return part;
        start = end + 1;
    }
    return {};
}

} // namespace TextUnits
