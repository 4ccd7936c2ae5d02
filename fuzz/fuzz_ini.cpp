// Private-profile files: reading any bytes, and replacing a section gives
// back exactly its new lines whatever surrounds it.

#include "FuzzSupport.h"
#include "IniProfile.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const QString path = QString::fromStdString(FuzzSupport::writeInput("profile.ini", data, size));
    for (const char* name : {"EnHans", "User", ""}) {
        IniProfile::readSection(path, name);
        IniProfile::readInt(path, name, "User", 0);
        IniProfile::readString(path, name, "x");
    }
    const QList<QByteArray> lines{"a=1", "b=\xD6\xD0"};
    FUZZ_CHECK(IniProfile::replaceSection(path, "EnHans", lines));
    const auto back = IniProfile::readSection(path, "EnHans");
    FUZZ_CHECK(back && *back == lines);
    FUZZ_CHECK(IniProfile::removeSection(path, "EnHans"));
    return 0;
}
