#pragma once
// The ICU converters behind CodePage and CWideText, one set per thread (an
// ICU converter must not be used by two threads at once), and the two
// conversion loops they share. Both loops count what they could not convert
// and apply the BIG5 extension (Big5Extension) and the SHIFT-JIS control codes
// (ShiftJisControls).

#include "Big5Extension.h"
#include "ShiftJisControls.h"

#include <QtGlobal>
#include <memory>
#include <unicode/ucnv.h>

namespace IcuConverters {

// The converter of one of the code pages ("?" as substitution character);
// any other code page gets the GBK converter. Null only when ICU lacks the
// converter.
UConverter* forCodePage(int codePage);
// The code page forCodePage actually serves for codePage.
int servedCodePage(int codePage);

// What the last conversion on this thread could not convert: bytes invalid in
// the code page (decoded as U+FFFD), and characters the code page lacks
// (encoded as "?") with the first of them.
struct Losses
{
    qsizetype invalidBytes = 0;
    qsizetype unmappable = 0;
    char32_t firstUnmappable = 0;
};
Losses& lastLosses();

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
qsizetype toUtf16(int codePage, const char* src, qsizetype length, char16_t* out,
                  qsizetype capacity, Grow grow)
{
    lastLosses() = Losses{};
    UConverter* converter = forCodePage(codePage);
    if (!converter)
        return 0;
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
            break;
        capacity = capacity * 2 + 16;
        out = grow(capacity);
    }
    if (servedCodePage(codePage) == 950)
        Big5Extension::fromPrivateUse(out, written);
    else if (servedCodePage(codePage) == 932)
        ShiftJisControls::fromConverter(out, written);
    return written;
}

template <class Grow>
qsizetype toNarrow(int codePage, const char16_t* src, qsizetype length, char* out,
                   qsizetype capacity, Grow grow)
{
    lastLosses() = Losses{};
    UConverter* converter = forCodePage(codePage);
    if (!converter)
        return 0;
    std::unique_ptr<char16_t[]> substituted;
    const auto substitute = [&](void (*change)(char16_t*, qsizetype)) {
        substituted = std::make_unique_for_overwrite<char16_t[]>(std::size_t(length));
        std::copy(src, src + length, substituted.get());
        change(substituted.get(), length);
        src = substituted.get();
    };
    if (servedCodePage(codePage) == 950 && Big5Extension::needsPrivateUse(src, length))
        substitute(Big5Extension::toPrivateUse);
    else if (servedCodePage(codePage) == 932 && ShiftJisControls::needsSwap(src, length))
        substitute(ShiftJisControls::toConverter);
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
