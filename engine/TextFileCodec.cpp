#include "TextFileCodec.h"

#include "EncodingDetector.h"
#include "LineBreaks.h"

#include <cstring>

namespace {

// Where the text stops: before the first zero character.
qsizetype textLength(QByteArrayView bytes, int codePage)
{
    if (codePage == CodePage::Utf16Le || codePage == CodePage::Utf16Be) {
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

DecodedTextFile DecodeTextFile(QByteArrayView bytes, int codePage)
{
    DecodedTextFile result;
    qsizetype markLength = 0;
    const int marked = ByteOrderMarkCodePage(bytes, &markLength);
    if (marked && CodePage::isUnicode(codePage) &&
        (marked == CodePage::Utf8) == (codePage == CodePage::Utf8)) {
        codePage = marked;
        bytes = bytes.sliced(markLength);
        result.format.byteOrderMark = true;
    }
    result.format.codePage = codePage;
    bytes.truncate(textLength(bytes, codePage));
    CodePage::Losses losses;
    const QString text = CodePage::decode(bytes, codePage, &losses);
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
