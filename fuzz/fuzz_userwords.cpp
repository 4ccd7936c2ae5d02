// The dictionary engines' word files: the user words (UserWords.tsv) and a
// professional glossary read from any bytes; a word added to what was read
// is there after the next load, and can be removed again.

#include "FuzzSupport.h"
#include "PreferredWords.h"
#include "UserWords.h"

#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string folder = FuzzSupport::scratchFolder() + "User/";
    std::filesystem::create_directories(folder);
    const std::string file = FuzzSupport::writeInput("User/UserWords.tsv", data, size);

    CPreferredWords professional;
    std::string glossary;
    if (CPreferredWords::readTsv(file, glossary))
        professional.parseTsv(glossary, [](std::u16string_view w) { return std::u16string(w); });

    UserWords words;
    FUZZ_CHECK(words.open(folder));
    // A word with everything the file format has to escape.
    const UserWords::Entry entry{u"#zz\tw\\", u"r\n", u"m1;m2\r"};
    if (words.add(entry)) {
        UserWords again;
        FUZZ_CHECK(again.open(folder));
        bool found = false;
        for (const UserWords::Entry& e : again.entries())
            found = found || (e.written == entry.written && e.reading == entry.reading &&
                              e.meanings == entry.meanings);
        FUZZ_CHECK(found);
        FUZZ_CHECK(again.remove(entry.written, entry.reading) == 0);
    }
    return 0;
}
