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
    default:
        return -1;
    }
}

QString encodingName(int encodingIndex)
{
    switch (encodingIndex) {
    case 1:
        return QStringLiteral("BIG5");
    case 2:
        return QStringLiteral("SHIFT-JIS");
    default:
        return QStringLiteral("GBK");
    }
}

QString decode(QByteArrayView bytes, int codePage)
{
    UConverter* converter = IcuConverters::forCodePage(codePage);
    if (!converter || bytes.isEmpty())
        return QString();
    QString text(IcuConverters::utf16Bound(bytes.size()), Qt::Uninitialized);
    IcuConverters::adviseLarge(text.data(), text.size() * qsizetype(sizeof(QChar)));
    const qsizetype written = IcuConverters::toUtf16(
        converter, bytes.data(), bytes.size(), reinterpret_cast<char16_t*>(text.data()),
        text.size(), [&text](qsizetype needed) {
            text.resize(needed);
            return reinterpret_cast<char16_t*>(text.data());
        });
    text.truncate(written);
    return text;
}

QByteArray encode(QStringView text, int codePage)
{
    UConverter* converter = IcuConverters::forCodePage(codePage);
    if (!converter || text.isEmpty())
        return QByteArray();
    QByteArray bytes(IcuConverters::narrowBound(converter, text.size()), Qt::Uninitialized);
    IcuConverters::adviseLarge(bytes.data(), bytes.size());
    const qsizetype written = IcuConverters::toNarrow(
        converter, reinterpret_cast<const char16_t*>(text.utf16()), text.size(), bytes.data(),
        bytes.size(), [&bytes](qsizetype needed) {
            bytes.resize(needed);
            return bytes.data();
        });
    bytes.truncate(written);
    return bytes;
}

} // namespace CodePage
