// The batch run's line reader: the lines of any file, joined with the line
// ends they lost, give the file back.

#include "BatchLineReader.h"
#include "FuzzSupport.h"

#include <QByteArray>
#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const QString path = QString::fromStdString(FuzzSupport::writeInput("source.txt", data, size));
    CBatchLineReader reader(path);
    FUZZ_CHECK(reader.open());
    FUZZ_CHECK(reader.size() == qint64(size));
    const QByteArray original(reinterpret_cast<const char*>(data), qsizetype(size));
    qsizetype at = 0;
    QByteArray line;
    while (reader.next(line)) {
        FUZZ_CHECK(original.mid(at, line.size()) == line);
        at += line.size();
        if (at < original.size() && original[at] == '\r' && at + 1 < original.size() &&
            original[at + 1] == '\n')
            ++at;
        if (at < original.size()) {
            FUZZ_CHECK(original[at] == '\n');
            ++at;
        }
    }
    FUZZ_CHECK(!reader.failed());
    FUZZ_CHECK(at == original.size());
    return 0;
}
