#include "EncodingDetector.h"

#include "CodePage.h"

#include <algorithm>
#include <cstring>
#include <unicode/ucsdet.h>

namespace {

// The charset detector's statistics settle within this much text; reading
// further would only cost time on large files.
constexpr qsizetype kStatisticsBytes = 64 * 1024;

// UTF-8 text may hold this many bytes that break its rules, each outweighed
// by this many characters of two bytes or more that keep them.
constexpr qsizetype kStrayBytes = 16;
constexpr qsizetype kSequencesPerStrayByte = 32;

bool isContinuation(unsigned char c)
{
    // Continuation bytes have the form 10xxxxxx, 0x80 to 0xBF; the mask keeps the two top bits.
    return (c & 0xC0) == 0x80;
}

int legacyCodePageOf(const char* charsetName)
{
    if (std::strcmp(charsetName, "GB18030") == 0)
        return CodePage::Gbk;
    if (std::strcmp(charsetName, "Big5") == 0)
        return CodePage::Big5;
    if (std::strcmp(charsetName, "Shift_JIS") == 0)
        return CodePage::ShiftJis;
    // Zero stands for a charset outside the three and lets guessLegacy() go on to the next match.
    return 0;
}

// 0 when no legacy code page stands out: a few rare characters in much ASCII
// score the same under each, and the first listed would win by its place.
int guessLegacy(QByteArrayView bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    UCharsetDetector* detector = ucsdet_open(&status);
    if (U_FAILURE(status))
        return 0;
    const qsizetype length = std::min(bytes.size(), kStatisticsBytes);
    ucsdet_setText(detector, bytes.data(), int32_t(length), &status);
    int32_t count = 0;
    const UCharsetMatch** matches = ucsdet_detectAll(detector, &count, &status);
    int codePage = 0;
    int32_t best = 0;
    // Matches come best first, so the first legacy one is the candidate and
    // the next only tells whether it ties.
    for (int32_t i = 0; U_SUCCESS(status) && i < count; ++i) {
        const char* name = ucsdet_getName(matches[i], &status);
        const int32_t confidence = ucsdet_getConfidence(matches[i], &status);
        if (U_FAILURE(status) || confidence <= 0)
            break;
        const int found = legacyCodePageOf(name);
        if (!found)
            continue;
        if (codePage) {
            if (confidence == best)
                codePage = 0;
            break;
        }
        codePage = found;
        best = confidence;
    }
    ucsdet_close(detector);
    return codePage;
}

// A unit that plain text holds: no control character but tab, line breaks
// and form feed, no noncharacter U+FFFE/U+FFFF.
bool isTextUnit(unsigned u)
{
    if (u < 0x20)
        return u == '\t' || u == '\n' || u == '\r' || u == '\f';
    return u != 0xFFFE && u != 0xFFFF;
}

// Units in this byte order that are ASCII text; -1 when a unit could not be
// text (a control character, a lone surrogate). Stops at a zero unit, where
// the text ends.
qsizetype asciiUnitsIfText(const unsigned char* p, qsizetype units, bool bigEndian)
{
    qsizetype ascii = 0;
    bool highSurrogate = false;
    for (qsizetype i = 0; i < units; ++i) {
        const unsigned a = p[2 * i];
        const unsigned b = p[2 * i + 1];
        const unsigned u = bigEndian ? (a << 8 | b) : (b << 8 | a);
        if (u == 0)
            return highSurrogate ? -1 : ascii;
        const bool low = u >= 0xDC00 && u <= 0xDFFF;
        if (highSurrogate != low || !isTextUnit(u))
            return -1;
        highSurrogate = u >= 0xD800 && u <= 0xDBFF;
        if (u < 0x7F)
            ++ascii;
    }
    // A pair's first half last: the part looked at, or the file, ends inside the pair.
    return ascii;
}

} // namespace

int UnmarkedUtf16CodePage(QByteArrayView bytes)
{
    const qsizetype length = std::min(bytes.size(), kStatisticsBytes);
    // Without a zero byte there is no ASCII in UTF-16, and no way to tell it.
    if (length < 4 || !std::memchr(bytes.data(), 0, size_t(length)))
        return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype units = length / 2;
    const qsizetype little = asciiUnitsIfText(p, units, false);
    const qsizetype big = asciiUnitsIfText(p, units, true);
    // Line breaks and spaces alone make a few in every line; a character
    // U+xx00 read in the other byte order, or a stray zero byte in a narrow
    // text, makes only a few in all.
    const auto clearly = [units](qsizetype ascii, qsizetype other) {
        return ascii >= 2 && ascii * 32 >= units && (other < 0 || other * 4 < ascii);
    };
    if (clearly(little, big))
        return CodePage::Utf16Le;
    if (clearly(big, little))
        return CodePage::Utf16Be;
    return 0;
}

int ByteOrderMarkCodePage(QByteArrayView bytes, qsizetype* length)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype markLength = 0;
    int codePage = 0;
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
        markLength = 3;
        codePage = CodePage::Utf8;
    } else if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
        markLength = 2;
        codePage = CodePage::Utf16Le;
    } else if (n >= 2 && p[0] == 0xFE && p[1] == 0xFF) {
        markLength = 2;
        codePage = CodePage::Utf16Be;
    }
    // Written also when there is no mark; the caller then gets 0 and can skip that many bytes in
    // either case.
    if (length)
        *length = markLength;
    return codePage;
}

bool IsValidUtf8(QByteArrayView bytes, bool* nonAscii)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    bool sawNonAscii = false;
    qsizetype i = 0;
    while (i < n) {
        // Eight ASCII bytes at a time: much text is mostly ASCII.
        while (i + 8 <= n) {
            quint64 word;
            // Copied because p + i need not be aligned for a 64-bit read. The mask tests the top
            // bit of each byte, so the machine's byte order does not matter.
            std::memcpy(&word, p + i, sizeof word);
            if (word & 0x8080808080808080ULL)
                break;
            i += 8;
        }
        if (i >= n)
            break;
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        sawNonAscii = true;
        // The ranges of the second byte exclude overlong forms, surrogates
        // and values past U+10FFFF (the table of well-formed sequences).
        if (c >= 0xC2 && c <= 0xDF) {
            if (i + 1 >= n || !isContinuation(p[i + 1]))
                return false;
            i += 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            if (i + 2 >= n)
                return false;
            // Example: E4 B8 AD passes, as B8 lies within 80-BF, and i moves on by 3. ED A0 80, a
            // surrogate, fails because A0 is above the limit 9F that follows ED.
            const unsigned char b1 = p[i + 1];
            const unsigned char low = c == 0xE0 ? 0xA0 : 0x80;
            const unsigned char high = c == 0xED ? 0x9F : 0xBF;
            if (b1 < low || b1 > high || !isContinuation(p[i + 2]))
                return false;
            i += 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            if (i + 3 >= n)
                return false;
            const unsigned char b1 = p[i + 1];
            const unsigned char low = c == 0xF0 ? 0x90 : 0x80;
            const unsigned char high = c == 0xF4 ? 0x8F : 0xBF;
            if (b1 < low || b1 > high || !isContinuation(p[i + 2]) || !isContinuation(p[i + 3]))
                return false;
            i += 4;
        } else {
            // Reached by a continuation byte with no lead before it, by C0 and C1, and by F5 to
            // FF.
            return false;
        }
    }
    // Set only on success; after a false result the caller's variable is as it was.
    if (nonAscii)
        *nonAscii = sawNonAscii;
    return true;
}

bool IsDamagedUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype sequences = 0;
    qsizetype bad = 0;
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        const int length = c >= 0xC2 && c <= 0xDF   ? 2
                           : c >= 0xE0 && c <= 0xEF ? 3
                           : c >= 0xF0 && c <= 0xF4 ? 4
                                                    : 0;
        int have = length > 0 ? 1 : 0;
        if (length > 0 && i + 1 < n) {
            const unsigned char b1 = p[i + 1];
            const unsigned char low = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
            const unsigned char high = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
            if (b1 >= low && b1 <= high)
                for (have = 2; have < length && i + have < n && isContinuation(p[i + have]);)
                    ++have;
        }
        if (length > 0 && have == length) {
            ++sequences;
            i += length;
            continue;
        }
        // Text of a legacy code page breaks the rules within a few characters.
        if (++bad > kStrayBytes)
            return false;
        // A character cut off by the file's end stands alone: nothing else need outweigh it.
        if (length > 0 && i + have == n && bad == 1)
            return sequences > 0;
        i += std::max(have, 1);
    }
    return bad > 0 && sequences >= bad * kSequencesPerStrayByte;
}

EncodingGuess DetectEncoding(QByteArrayView bytes, bool guess)
{
    if (const int marked = ByteOrderMarkCodePage(bytes))
        return {marked, true, false};
    // Before UTF-8, which ASCII in UTF-16 would pass as, zero bytes and all.
    if (const int unmarked = UnmarkedUtf16CodePage(bytes))
        return {unmarked, true, false};
    bool nonAscii = false;
    if (IsValidUtf8(bytes, &nonAscii)) {
        // Plain ASCII reads the same in every one of them.
        return nonAscii ? EncodingGuess{CodePage::Utf8, true, false}
                        : EncodingGuess{CodePage::Gbk, false, true};
    }
    // UTF-8 with a stray byte (one of another encoding, a file cut inside a
    // character) read as a legacy code page would turn every other character
    // into two wrong ones; as UTF-8 only the stray bytes are lost, and told.
    if (IsDamagedUtf8(bytes))
        return {CodePage::Utf8, true, false};
    const int legacy = guess ? guessLegacy(bytes) : 0;
    EncodingGuess result{legacy ? legacy : int(CodePage::Gbk), false, false};
    result.undecided = guess && !legacy;
    return result;
}
