// Importing an exchange file of any bytes: it fails or succeeds as a whole,
// names from the file never leave the user folders, and a failed import
// leaves the dictionaries that were there.

#include "FuzzSupport.h"
#include "UserDictExchange.h"
#include "UserDictPaths.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdlib>
#include <filesystem>

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string& scratch = FuzzSupport::scratchFolder();
    std::filesystem::create_directories(scratch + "program");
    std::filesystem::create_directories(scratch + "data");
    ::setenv("PARLEX_PROGRAM_DIR", (scratch + "program").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (scratch + "data").c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const QString path = QString::fromStdString(FuzzSupport::writeInput("in.udt", data, size));
    const QString listing = UserDictPaths::listingFile();
    FUZZ_CHECK(!listing.isEmpty() && UserDictPaths::makeListingFolder());
    const QByteArray before = "[EnHans]\r\nkeep=\x7fkept\r\n";
    QFile file(listing);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               file.write(before) == before.size());
    file.close();

    const int result = UserDictExchange::ImportUserDict(path);
    if (result != UserDictExchange::Imported)
        FUZZ_CHECK(contents(listing) == before);
    // Nothing was written outside the data folder's own places.
    const QDir scratch(QString::fromStdString(FuzzSupport::scratchFolder()));
    for (const QString& name :
         scratch.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        FUZZ_CHECK(name == QLatin1String("in.udt") || name == QLatin1String("program") ||
                   name == QLatin1String("data"));
    return 0;
}
