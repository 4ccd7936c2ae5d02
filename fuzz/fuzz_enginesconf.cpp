// engines.conf: any text parses; writing it back changes nothing; a value
// set is read back as set and every other value stays.

#include "EnginesConfFile.h"
#include "FuzzSupport.h"
#include "ServerOptions.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    EnginesConfFile conf;
    conf.parse(text);
    const std::string written = conf.text();
    EnginesConfFile again;
    again.parse(written);
    // Compares the two written forms, not the input, because the first write may already lay the
    // text out differently.
    FUZZ_CHECK(again.text() == written);

    // The results are dropped: reading options only has to get through whatever values the input
    // holds.
    for (const char* code : {"EnHans", "HansEn"})
        ServerOptions::read(conf, code);
    const std::string kindBefore = conf.value("HansEn", "kind", "<none>");
    conf.setValue("EnHans", "model", text.substr(0, 40));
    EnginesConfFile reread;
    reread.parse(conf.text());
    FUZZ_CHECK(reread.value("HansEn", "kind", "<none>") == kindBefore);
    // Rebuilds what should come back for the model: line breaks become spaces, then both ends are
    // trimmed. "a\r\nb " gives "a  b", with two spaces inside.
    std::string expected;
    for (char c : text.substr(0, 40))
        expected += (c == '\n' || c == '\r') ? ' ' : c;
    // For blank text the search gives npos, which substr() would throw on, so that case is an
    // empty string.
    const auto first = expected.find_first_not_of(" \t\r\n");
    expected = first == std::string::npos
                   ? std::string()
                   : expected.substr(first, expected.find_last_not_of(" \t\r\n") - first + 1);
    FUZZ_CHECK(reread.value("EnHans", "model") == expected);
    return 0;
}
