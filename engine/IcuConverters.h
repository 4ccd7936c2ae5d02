#pragma once
// The ICU converters behind CodePage and CWideText, one set per thread (an
// ICU converter must not be used by two threads at once), and the two
// conversion loops they share.

#include <QtGlobal>
#include <unicode/ucnv.h>

namespace IcuConverters {

// The converter of one of the three code pages ("?" as substitution
// character); any other code page gets the GBK converter. Null only when ICU
// lacks the converter.
UConverter* forCodePage(int codePage);

// Upper bounds of the output, so that one pass is enough in the usual case.
inline qsizetype utf16Bound(qsizetype bytes)
{
    return bytes;
}
qsizetype narrowBound(UConverter* converter, qsizetype units);

// Asks for huge pages on a large fresh buffer: first-touch page faults are
// otherwise a large share of the cost of converting a big text.
void adviseLarge(void* buffer, qsizetype bytes);

// Converts all of the input, writing from out[0]; grow(needed) must return a
// buffer of at least needed units holding what was written so far. Returns
// the number written.
template <class Grow>
qsizetype toUtf16(UConverter* converter, const char* src, qsizetype length, char16_t* out,
                  qsizetype capacity, Grow grow)
{
    ucnv_resetToUnicode(converter);
    const char* source = src;
    const char* sourceLimit = src + length;
    qsizetype written = 0;
    for (;;) {
        UChar* target = reinterpret_cast<UChar*>(out) + written;
        UChar* const targetLimit = reinterpret_cast<UChar*>(out) + capacity;
        UErrorCode status = U_ZERO_ERROR;
        ucnv_toUnicode(converter, &target, targetLimit, &source, sourceLimit, nullptr, true,
                       &status);
        written = target - reinterpret_cast<UChar*>(out);
        if (status != U_BUFFER_OVERFLOW_ERROR)
            return written;
        capacity = capacity * 2 + 16;
        out = grow(capacity);
    }
}

template <class Grow>
qsizetype toNarrow(UConverter* converter, const char16_t* src, qsizetype length, char* out,
                   qsizetype capacity, Grow grow)
{
    ucnv_resetFromUnicode(converter);
    const UChar* source = reinterpret_cast<const UChar*>(src);
    const UChar* sourceLimit = source + length;
    qsizetype written = 0;
    for (;;) {
        char* target = out + written;
        char* const targetLimit = out + capacity;
        UErrorCode status = U_ZERO_ERROR;
        ucnv_fromUnicode(converter, &target, targetLimit, &source, sourceLimit, nullptr, true,
                         &status);
        written = target - out;
        if (status != U_BUFFER_OVERFLOW_ERROR)
            return written;
        capacity = capacity * 2 + 16;
        out = grow(capacity);
    }
}

} // namespace IcuConverters
