/*
 * Supplies the converters for the header's two conversion loops. forCodePage maps a number to a
 * served code page, opens that converter on first use and keeps it until the thread ends. Each
 * converter carries two callbacks that add what cannot be converted to lastLosses and write a
 * substitute. The loops clear those counts as they start, so a caller must read them before the
 * next conversion on the same thread.
 */
#include "IcuConverters.h"

#include "CodePage.h"

#include <sys/mman.h>
#include <unicode/ucnv_cb.h>
#include <unistd.h>

namespace IcuConverters {

namespace {

void U_CALLCONV countingToUnicode(const void*, UConverterToUnicodeArgs* args, const char* codeUnits,
                                  int32_t length, UConverterCallbackReason reason,
                                  UErrorCode* status)
{
    // Later reasons (reset, close, clone) report no input. length counts bytes, so a bad two-byte
    // sequence adds 2.
    if (reason <= UCNV_IRREGULAR)
        lastLosses().invalidBytes += length;
    UCNV_TO_U_CALLBACK_SUBSTITUTE(nullptr, args, codeUnits, length, reason, status);
}

void U_CALLCONV countingFromUnicode(const void*, UConverterFromUnicodeArgs* args,
                                    const UChar* codeUnits, int32_t length, UChar32 codePoint,
                                    UConverterCallbackReason reason, UErrorCode* status)
{
    if (reason > UCNV_IRREGULAR) {
        UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, codeUnits, length, codePoint, reason,
                                        status);
        return;
    }
    Losses& losses = lastLosses();
    if (losses.unmappable++ == 0)
        losses.firstUnmappable = char32_t(codePoint);
    // ICU's own substitution leaves out characters that are "default
    // ignorable" (zero-width joiners, variation selectors, soft hyphens, a
    // U+FEFF inside the text) without a trace; every lost character must be
    // its "?", as the panes' positions count it and the save question says.
    *status = U_ZERO_ERROR;
    // Writes nothing while status holds an error, hence the clearing above. ICU passes a surrogate
    // pair as one code point: one loss, one "?".
    ucnv_cbFromUWriteSub(args, 0, status);
}

UConverter* open(const char* name)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name, &status);
    if (U_FAILURE(status))
        return nullptr;
    // The platform's default character; ICU's own differs per converter.
    status = U_ZERO_ERROR;
    ucnv_setSubstChars(converter, "?", 1, &status);
    // ICU's setters do nothing when handed a failed status, so a refused substitute must not keep
    // the counting callbacks from being installed.
    status = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter, countingToUnicode, nullptr, nullptr, nullptr, &status);
    status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(converter, countingFromUnicode, nullptr, nullptr, nullptr, &status);
    return converter;
}

struct ThreadConverters
{
    UConverter* gbk = nullptr;
    UConverter* big5 = nullptr;
    UConverter* shiftJis = nullptr;
    UConverter* utf8 = nullptr;
    UConverter* utf16Le = nullptr;
    UConverter* utf16Be = nullptr;

    ~ThreadConverters()
    {
        for (UConverter* converter : {gbk, big5, shiftJis, utf8, utf16Le, utf16Be}) {
            if (converter)
                ucnv_close(converter);
        }
    }
};

// A failed open leaves the slot null, so the next call tries again.
UConverter* cached(UConverter*& slot, const char* name)
{
    if (!slot)
        slot = open(name);
    return slot;
}

} // namespace

Losses& lastLosses()
{
    thread_local Losses losses;
    return losses;
}

int servedCodePage(int codePage)
{
    switch (codePage) {
    case CodePage::Big5:
    case CodePage::ShiftJis:
    case CodePage::Utf8:
    case CodePage::Utf16Le:
    case CodePage::Utf16Be:
        return codePage;
    default:
        return CodePage::Gbk;
    }
}

UConverter* forCodePage(int codePage)
{
    thread_local ThreadConverters converters;
    switch (servedCodePage(codePage)) {
    case CodePage::Big5:
        return cached(converters.big5, "windows-950-2000");
    case CodePage::ShiftJis:
        return cached(converters.shiftJis, "ibm-943_P15A-2003");
    case CodePage::Utf8:
        return cached(converters.utf8, "UTF-8");
    case CodePage::Utf16Le:
        return cached(converters.utf16Le, "UTF-16LE");
    case CodePage::Utf16Be:
        return cached(converters.utf16Be, "UTF-16BE");
    default:
        return cached(converters.gbk, "windows-936-2000");
    }
}

// The size is ICU's maximum per UTF-16 unit, not per character: at 2 bytes, 1000 units need at
// most 2000. converter must not be null.
qsizetype narrowBound(UConverter* converter, qsizetype units)
{
    return units * qsizetype(ucnv_getMaxCharSize(converter));
}

void adviseLarge(void* buffer, qsizetype bytes)
{
    constexpr qsizetype kLarge = 8 * 1024 * 1024;
    if (bytes < kLarge)
        return;
    const auto page = quintptr(::sysconf(_SC_PAGESIZE));
    // madvise needs a page-aligned start. Rounding the start up and the end down keeps the advice
    // to pages wholly inside the buffer: with 4096-byte pages, a start of 0x1010 becomes 0x2000.
    // The result is ignored, as this is only a hint.
    const quintptr begin = (quintptr(buffer) + page - 1) & ~(page - 1);
    const quintptr end = (quintptr(buffer) + quintptr(bytes)) & ~(page - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

} // namespace IcuConverters
