// The server engine's glossary file read from any bytes; a term added to what
// was read is there after the next load.

#include "FuzzSupport.h"
#include "ServerGlossary.h"

#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string folder = FuzzSupport::scratchFolder() + "User/";
    std::filesystem::create_directories(folder);
    FuzzSupport::writeInput(std::string("User/") + CServerGlossary::kFileName, data, size);
    CServerGlossary glossary(size > 0 && data[0] % 2 == 0);
    if (!glossary.open(folder))
        return 0;
    glossary.termsIn("a b c \xe4\xb8\xad\xe6\x96\x87 #zz");
    if (glossary.add("#zz\tw\\", "r", "m1;;m2")) {
        CServerGlossary again;
        FUZZ_CHECK(again.open(folder));
        FUZZ_CHECK(again.remove("#zz\tw\\", "r") == 0);
    }
    return 0;
}
