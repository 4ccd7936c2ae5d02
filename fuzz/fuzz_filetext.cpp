// The text loader for each code page: any bytes load without reading past
// them, and the text ends at the first zero byte.

#include "CodePage.h"
#include "FileText.h"
#include "FuzzSupport.h"

#include <QString>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const QString path = QString::fromStdString(FuzzSupport::writeInput("text.txt", data, size));
    const std::size_t beforeZero = std::find(data, data + size, uint8_t(0)) - data;
    for (const int codePage : {CodePage::Gbk, CodePage::Big5, CodePage::ShiftJis}) {
        const FileTextResult read = ReadFileText(path, codePage);
        FUZZ_CHECK(read.ok());
        FUZZ_CHECK(read.fileSize == qint64(size));
        FUZZ_CHECK(!read.text.contains(QChar(0)));
        // Each byte gives at most one unit, plus a CR for a lone LF.
        FUZZ_CHECK(std::size_t(read.text.size()) <= 2 * beforeZero);
    }
    return 0;
}
