/*
 * Maps between encoding indices, code page numbers and names, and converts text through the
 * IcuConverters functions. The lookups are plain switches and comparisons without state. decode
 * and encode take the same path: clear the caller's losses, return early when there is nothing to
 * convert, fill a buffer sized by an upper bound, cut it to the length written, then copy the loss
 * counts out.
 */
#include "CodePage.h"

#include "IcuConverters.h"

namespace CodePage {

int fromEncodingIndex(int encodingIndex)
{
    switch (encodingIndex) {
    case 1:
        return Big5;
    case 2:
        return ShiftJis;
    case 3:
        return Utf8;
    case 4:
        return Utf16Le;
    default:
        return Gbk;
    }
}

int toEncodingIndex(int codePage)
{
    switch (codePage) {
    case Gbk:
        return 0;
    case Big5:
        return 1;
    case ShiftJis:
        return 2;
    case Utf8:
        return 3;
    case Utf16Le:
    // The byte order is lost here: 1201 gives 4, which fromEncodingIndex turns into 1200.
    case Utf16Be:
        return 4;
    default:
        return -1;
    }
}

QString characterName(char32_t c)
{
    // Four is a minimum width: 0x41 gives "0041", while 0x1F600 keeps its five digits.
    const QString code = QStringLiteral("%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("“%1”（U+%2）").arg(QString::fromUcs4(&c, 1), code);
}

QString encodingName(int encodingIndex)
{
    switch (encodingIndex) {
    case 1:
        return QStringLiteral("BIG5");
    case 2:
        return QStringLiteral("SHIFT-JIS");
    case 3:
        return QStringLiteral("UTF-8");
    case 4:
        return QStringLiteral("UTF-16");
    default:
        return QStringLiteral("GBK");
    }
}

int encodingIndexOfName(QString name)
{
    // "Shift_JIS" and "shift-jis" both become "SHIFTJIS"; "UTF-16LE" becomes "UTF16LE", which
    // matches nothing below and gives -1.
    name = name.toUpper().remove(QLatin1Char('-')).remove(QLatin1Char('_'));
    if (name == QLatin1String("GBK") || name == QLatin1String("CP936"))
        return 0;
    if (name == QLatin1String("BIG5") || name == QLatin1String("CP950"))
        return 1;
    if (name == QLatin1String("SHIFTJIS") || name == QLatin1String("SJIS") ||
        name == QLatin1String("CP932"))
        return 2;
    if (name == QLatin1String("UTF8"))
        return 3;
    if (name == QLatin1String("UTF16"))
        return 4;
    return -1;
}

bool isUnicode(int codePage)
{
    return codePage == Utf8 || codePage == Utf16Le || codePage == Utf16Be;
}

namespace {

// Reads the record of the latest conversion, so it has to run before another one replaces it.
void report(Losses* losses)
{
    if (!losses)
        return;
    const IcuConverters::Losses& last = IcuConverters::lastLosses();
    losses->invalidBytes = last.invalidBytes;
    losses->unmappable = last.unmappable;
    losses->firstUnmappable = last.firstUnmappable;
}

} // namespace

QString decode(QByteArrayView bytes, int codePage, Losses* losses)
{
    // Cleared before the early return, so a reused Losses doesn't keep counts from an earlier call
    // when the input is empty.
    if (losses)
        *losses = Losses{};
    if (bytes.isEmpty() || !IcuConverters::forCodePage(codePage))
        return QString();
    QString text(IcuConverters::utf16Bound(bytes.size()), Qt::Uninitialized);
    IcuConverters::adviseLarge(text.data(), text.size() * qsizetype(sizeof(QChar)));
    const qsizetype written = IcuConverters::toUtf16(
        codePage, bytes.data(), bytes.size(), reinterpret_cast<char16_t*>(text.data()), text.size(),
        [&text](qsizetype needed) {
            // Resizing may move the buffer, so the converter must go on with the pointer returned
            // here.
            text.resize(needed);
            return reinterpret_cast<char16_t*>(text.data());
        });
    // The buffer began uninitialized; whatever lies past the written units is garbage and must go.
    text.truncate(written);
    report(losses);
    return text;
}

QByteArray encode(QStringView text, int codePage, Losses* losses)
{
    if (losses)
        *losses = Losses{};
    UConverter* converter = IcuConverters::forCodePage(codePage);
    if (!converter || text.isEmpty())
        return QByteArray();
    QByteArray bytes(IcuConverters::narrowBound(converter, text.size()), Qt::Uninitialized);
    IcuConverters::adviseLarge(bytes.data(), bytes.size());
    const qsizetype written = IcuConverters::toNarrow(
        codePage, reinterpret_cast<const char16_t*>(text.utf16()), text.size(), bytes.data(),
        bytes.size(), [&bytes](qsizetype needed) {
            bytes.resize(needed);
            return bytes.data();
        });
    bytes.truncate(written);
    report(losses);
    return bytes;
}

} // namespace CodePage
