/*
 * Turns file bytes into pane text and back. Reading first settles the code page and cuts off the
 * mark and everything from the first zero character, then decodes, counts the kinds of line break
 * and makes them all CR LF. Writing goes the other way from the noted format. The format alone is
 * found by counting breaks on the raw bytes, and both routes share the step that settles mark and
 * code page.
 */
#include "TextFileCodec.h"

#include "EncodingDetector.h"
#include "LineBreaks.h"

#include <cstring>

namespace {

// Where the text stops: before the first zero character.
qsizetype textLength(QByteArrayView bytes, int codePage)
{
    if (codePage == CodePage::Utf16Le || codePage == CodePage::Utf16Be) {
        // Steps of two keep to whole units: in 41 00 00 42 the two zeros belong to different
        // characters and do not end the text. Without a zero character an odd last byte stays in.
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
            if (bytes[i] == 0 && bytes[i + 1] == 0)
                return i;
        }
        return bytes.size();
    }
    if (bytes.isEmpty())
        return 0; // an empty view may have no data at all
    if (const void* zero = std::memchr(bytes.data(), 0, size_t(bytes.size())))
        return static_cast<const char*>(zero) - bytes.data();
    return bytes.size();
}

QString withLineEnd(QStringView text, LineEnd lineEnd)
{
    QString out = text.toString();
    if (lineEnd == LineEnd::CrLf)
        return out;
    // Relies on the text having CR LF breaks only; a lone CR or LF passes through as it stands.
    out.replace(QStringLiteral("\r\n"),
                lineEnd == LineEnd::Lf ? QStringLiteral("\n") : QStringLiteral("\r"));
    return out;
}

} // namespace

namespace {

struct LineBreakCounts
{
    qsizetype crLf = 0;
    qsizetype lf = 0;
    qsizetype cr = 0;

    LineEnd majority() const
    {
        // A tie with CR LF goes to CR LF, and a tie of LF and CR above it goes to LF: counts of 1
        // CR LF, 3 LF and 3 CR give LF.
        if (lf > crLf && lf >= cr)
            return LineEnd::Lf;
        if (cr > crLf && cr > lf)
            return LineEnd::Cr;
        return LineEnd::CrLf;
    }
};

LineBreakCounts countLineBreaks(QStringView text)
{
    LineBreakCounts counts;
    const qsizetype n = text.size();
    const char16_t* p = text.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        // The skip stops at the start of a group, so the unit found may be printable and still has
        // to be tested below.
        i = SkipPrintableAscii(p, i, n);
        if (i >= n)
            break;
        if (p[i] > u'\r')
            continue;
        if (p[i] == u'\r') {
            if (i + 1 < n && p[i + 1] == u'\n') {
                ++counts.crLf;
                ++i;
            } else {
                ++counts.cr;
            }
        } else if (p[i] == u'\n') {
            ++counts.lf;
        }
    }
    return counts;
}

} // namespace

LineEnd MajorityLineEnd(QStringView text)
{
    return countLineBreaks(text).majority();
}

namespace {

// The format's code page and mark; bytes is left with the text, without the
// mark and before the first zero character.
TextFileFormat markAndCodePage(QByteArrayView& bytes, int codePage)
{
    TextFileFormat format;
    qsizetype markLength = 0;
    const int marked = ByteOrderMarkCodePage(bytes, &markLength);
    // A UTF-8 mark is taken only when UTF-8 was chosen, and another mark only when another Unicode
    // page was. Otherwise the mark's bytes stay in the text and the chosen page stands.
    if (marked && CodePage::isUnicode(codePage) &&
        (marked == CodePage::Utf8) == (codePage == CodePage::Utf8)) {
        codePage = marked;
        bytes = bytes.sliced(markLength);
        format.byteOrderMark = true;
    } else if (!marked && (codePage == CodePage::Utf16Le || codePage == CodePage::Utf16Be)) {
        // UTF-16 chosen for a file without a mark: its byte order, when it shows.
        if (const int unmarked = UnmarkedUtf16CodePage(bytes))
            codePage = unmarked;
    }
    format.codePage = codePage;
    // Has to follow the choice of code page, which decides whether a zero character is one byte or
    // an aligned pair.
    bytes.truncate(textLength(bytes, codePage));
    return format;
}

// Counted on the bytes: in every code page here CR and LF are whole units
// that no multi-byte sequence contains or swallows.
LineBreakCounts countLineBreaks(QByteArrayView bytes, int codePage)
{
    LineBreakCounts counts;
    if (bytes.isEmpty())
        return counts; // an empty view may have no data at all
    if (codePage != CodePage::Utf16Le && codePage != CodePage::Utf16Be) {
        // Each LF, and whether a CR stands before it; then the CRs.
        qsizetype crs = 0;
        // After a break in the last byte, at equals end; memchr over zero bytes then gives null
        // and ends the loop.
        for (const char *at = bytes.data(), *end = at + bytes.size();
             (at = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)))); ++at) {
            if (at > bytes.data() && at[-1] == '\r')
                ++counts.crLf;
            else
                ++counts.lf;
        }
        for (const char *at = bytes.data(), *end = at + bytes.size();
             (at = static_cast<const char*>(std::memchr(at, '\r', size_t(end - at)))); ++at)
            ++crs;
        // Each pair was counted by its LF, so the CRs left over stand alone: "\r\r\n" has two CRs
        // and one pair, which leaves one.
        counts.cr = crs - counts.crLf;
        return counts;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype low = codePage == CodePage::Utf16Be ? 1 : 0;
    const qsizetype n = bytes.size() / 2;
    // A unit with a high byte becomes 0x100, which matches neither break: U+0D0A is made of the
    // bytes 0D and 0A yet is an ordinary character.
    const auto at = [&](qsizetype i) -> unsigned {
        const unsigned a = p[2 * i + low];
        const unsigned b = p[2 * i + 1 - low];
        return b == 0 ? a : 0x100;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned c = at(i);
        if (c == '\r') {
            if (i + 1 < n && at(i + 1) == '\n') {
                ++counts.crLf;
                ++i;
            } else {
                ++counts.cr;
            }
        } else if (c == '\n') {
            ++counts.lf;
        }
    }
    return counts;
}

} // namespace

TextFileFormat TextFileFormatOf(QByteArrayView bytes, int codePage)
{
    TextFileFormat format = markAndCodePage(bytes, codePage);
    format.lineEnd = countLineBreaks(bytes, format.codePage).majority();
    return format;
}

DecodedTextFile DecodeTextFile(QByteArrayView bytes, int codePage)
{
    DecodedTextFile result;
    const qsizetype whole = bytes.size();
    result.format = markAndCodePage(bytes, codePage);
    // ByteOrderMark gives UTF-16 a mark whether or not the file had one, so its size counts only
    // when one was found; otherwise zeroAt would be two too high.
    const qsizetype mark = result.format.byteOrderMark ? ByteOrderMark(result.format).size() : 0;
    // With a mark of 3 bytes, 10 bytes of text and 20 in the file, zeroAt is 13 and 7 bytes were
    // left unread.
    if (mark + bytes.size() < whole) {
        result.zeroAt = mark + bytes.size();
        result.bytesAfterZero = whole - result.zeroAt;
    }
    CodePage::Losses losses;
    const QString text = CodePage::decode(bytes, result.format.codePage, &losses);
    result.invalidBytes = losses.invalidBytes;
    const LineBreakCounts breaks = countLineBreaks(text);
    result.format.lineEnd = breaks.majority();
    // A file with CR LF breaks only is its own pane text, with no second look.
    result.text = breaks.cr + breaks.lf == 0 ? text : NormalizeLineBreaks(text);
    return result;
}

QString LineEndText(LineEnd lineEnd)
{
    switch (lineEnd) {
    case LineEnd::Lf:
        return QStringLiteral("\n");
    case LineEnd::Cr:
        return QStringLiteral("\r");
    default:
        return QStringLiteral("\r\n");
    }
}

QByteArray ByteOrderMark(const TextFileFormat& format)
{
    switch (format.codePage) {
    case CodePage::Utf8:
        return format.byteOrderMark ? QByteArrayLiteral("\xEF\xBB\xBF") : QByteArray();
    case CodePage::Utf16Le:
        return QByteArrayLiteral("\xFF\xFE");
    case CodePage::Utf16Be:
        return QByteArrayLiteral("\xFE\xFF");
    default:
        return QByteArray();
    }
}

QByteArray EncodeTextFile(QStringView text, const TextFileFormat& format, CodePage::Losses* losses)
{
    const QByteArray mark = ByteOrderMark(format);
    const QByteArray body =
        format.lineEnd == LineEnd::CrLf
            ? CodePage::encode(text, format.codePage, losses)
            : CodePage::encode(withLineEnd(text, format.lineEnd), format.codePage, losses);
    return mark.isEmpty() ? body : mark + body;
}
