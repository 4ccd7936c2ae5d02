#include "IcuConverters.h"

#include "CodePage.h"

#include <sys/mman.h>
#include <unistd.h>

namespace IcuConverters {

namespace {

UConverter* open(const char* name)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name, &status);
    if (U_FAILURE(status))
        return nullptr;
    // The platform's default character; ICU's own differs per converter.
    status = U_ZERO_ERROR;
    ucnv_setSubstChars(converter, "?", 1, &status);
    return converter;
}

struct ThreadConverters
{
    UConverter* gbk = nullptr;
    UConverter* big5 = nullptr;
    UConverter* shiftJis = nullptr;

    ~ThreadConverters()
    {
        for (UConverter* converter : {gbk, big5, shiftJis}) {
            if (converter)
                ucnv_close(converter);
        }
    }
};

UConverter* cached(UConverter*& slot, const char* name)
{
    if (!slot)
        slot = open(name);
    return slot;
}

} // namespace

UConverter* forCodePage(int codePage)
{
    thread_local ThreadConverters converters;
    switch (codePage) {
    case CodePage::Big5:
        return cached(converters.big5, "windows-950-2000");
    case CodePage::ShiftJis:
        return cached(converters.shiftJis, "ibm-943_P15A-2003");
    default:
        return cached(converters.gbk, "windows-936-2000");
    }
}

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
    const quintptr begin = (quintptr(buffer) + page - 1) & ~(page - 1);
    const quintptr end = (quintptr(buffer) + quintptr(bytes)) & ~(page - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

} // namespace IcuConverters
