/*
 * Converts text between code pages and UTF-16 by way of IcuConverters, with the UTF-16 form as the
 * hub. Each setter first clears both buffers, so pointers handed out earlier by GetWide or
 * ToNarrow dangle after it. ToNarrow reads the wide text without changing it and can therefore be
 * repeated for other code pages. Buffers are sized by a bound plus one element for the terminator,
 * and a callback enlarges them if the converter asks for more.
 */
#include "WideText.h"

#include "IcuConverters.h"

#include <algorithm>
#include <cstring>

namespace {

// Replaces buffer by one of needed elements that keeps the first used ones.
template <class T> T* regrow(std::unique_ptr<T[]>& buffer, qsizetype used, qsizetype needed)
{
    // The new elements stay uninitialised, so needed must be at least used and the caller must
    // write the rest before reading it.
    auto larger = std::make_unique_for_overwrite<T[]>(std::size_t(needed));
    std::copy_n(buffer.get(), used, larger.get());
    buffer = std::move(larger);
    return buffer.get();
}

} // namespace

CWideText::CWideText() = default;
CWideText::~CWideText() = default;

void CWideText::SetNarrow(const char* text, int codePage)
{
    SetNarrow(text, text ? int(std::strlen(text)) : 0, codePage);
}

void CWideText::SetNarrow(const char* text, int length, int codePage)
{
    Clear();
    if (!text || length < 0)
        return;
    // Room for the terminator beyond what the converter may write.
    qsizetype capacity = IcuConverters::utf16Bound(length);
    m_wide = std::make_unique_for_overwrite<char16_t[]>(std::size_t(capacity) + 1);
    IcuConverters::adviseLarge(m_wide.get(), (capacity + 1) * qsizetype(sizeof(char16_t)));
    qsizetype written = 0;
    if (length > 0) {
        written = IcuConverters::toUtf16(codePage, text, length, m_wide.get(), capacity,
                                         [this, &capacity](qsizetype needed) {
                                             // The old capacity is the number of units to keep, so
                                             // it may only be updated after the copy. The extra
                                             // unit is for the terminator and is not reported to
                                             // the converter.
                                             char16_t* grown = regrow(m_wide, capacity, needed + 1);
                                             capacity = needed;
                                             return grown;
                                         });
    }
    m_wide[std::size_t(written)] = 0;
    m_wideLength = int(written);
    // An empty text runs no conversion, so lastLosses would not describe it.
    m_nInvalidBytes = length > 0 ? IcuConverters::lastLosses().invalidBytes : 0;
}

void CWideText::SetWide(const char16_t* text)
{
    Clear();
    if (!text)
        return;
    int length = 0;
    while (text[length])
        ++length;
    SetWide(text, length);
}

void CWideText::SetWide(const char16_t* text, int count)
{
    Clear();
    if (!text)
        return;
    count = std::max(count, 0);
    // Zero-filled, unlike the other buffers: this supplies the terminator and the NULs after an
    // early stop. Count 5 on "ab", NUL, "cd" gives length 2 and six units, the last four 0.
    m_wide = std::make_unique<char16_t[]>(std::size_t(count) + 1);
    int length = 0;
    while (length < count && text[length]) {
        m_wide[std::size_t(length)] = text[length];
        ++length;
    }
    m_wideLength = length;
}

const char16_t* CWideText::GetWide() const
{
    return m_wide.get();
}

int CWideText::WideLength() const
{
    return m_wideLength;
}

const char* CWideText::ToNarrow(int codePage)
{
    m_narrow.reset();
    m_narrowLength = 0;
    if (!m_wide)
        return "";
    UConverter* converter = IcuConverters::forCodePage(codePage);
    // Without a converter for the code page the capacity is 0 and the result is an empty string.
    qsizetype capacity = converter ? IcuConverters::narrowBound(converter, m_wideLength) : 0;
    m_narrow = std::make_unique_for_overwrite<char[]>(std::size_t(capacity) + 1);
    IcuConverters::adviseLarge(m_narrow.get(), capacity + 1);
    qsizetype written = 0;
    if (converter && m_wideLength > 0) {
        written = IcuConverters::toNarrow(codePage, m_wide.get(), m_wideLength, m_narrow.get(),
                                          capacity, [this, &capacity](qsizetype needed) {
                                              char* grown = regrow(m_narrow, capacity, needed + 1);
                                              capacity = needed;
                                              return grown;
                                          });
    }
    m_narrow[std::size_t(written)] = 0;
    m_narrowLength = int(written);
    return m_narrow.get();
}

int CWideText::NarrowLength() const
{
    return m_narrowLength;
}

void CWideText::Clear()
{
    m_wide.reset();
    m_wideLength = 0;
    m_narrow.reset();
    m_narrowLength = 0;
}
