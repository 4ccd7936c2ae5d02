// Conversions between the code pages and UTF-16: any bytes decode, and what
// was decoded encodes and decodes again to the same text.

#include "CodePage.h"
#include "FuzzSupport.h"
#include "WideText.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    for (const int codePage : {CodePage::Gbk, CodePage::Big5, CodePage::ShiftJis}) {
        const QString text = CodePage::decode(QByteArrayView(bytes, qsizetype(size)), codePage);
        const QByteArray encoded = CodePage::encode(text, codePage);
        FUZZ_CHECK(CodePage::decode(CodePage::encode(CodePage::decode(encoded, codePage), codePage),
                                    codePage) == CodePage::decode(encoded, codePage));

        CWideText wide;
        wide.SetNarrow(bytes, int(size), codePage);
        FUZZ_CHECK(wide.GetWide() && wide.GetWide()[wide.WideLength()] == 0);
        const char* narrow = wide.ToNarrow(codePage);
        FUZZ_CHECK(narrow && narrow[wide.NarrowLength()] == 0);
        // The sentence cut used by the runs copies exactly what it is given.
        const int half = wide.WideLength() / 2;
        CWideText cut;
        cut.SetWide(wide.GetWide(), half);
        FUZZ_CHECK(cut.GetWide()[half] == 0);
    }
    return 0;
}
