// The dictionary engines' lexicon file: any bytes are refused or opened, and
// an opened lexicon answers lookups without reading outside the file.

#include "FuzzSupport.h"
#include "MappedLexicon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string path = FuzzSupport::writeInput("DCT", data, size);
    for (const char* pair : {"enzh", "jazh", "zhen"}) {
        MappedLexicon lexicon;
        if (!lexicon.open(path, pair))
            continue;
        for (const char* name : {"words", "lemma", "func", "verb", "adj", "s2t", "t2s", "kanji",
                                 "pinyin", "measure", "participle"}) {
            const LexiconTable table = lexicon.table(name);
            for (const char16_t* key : {u"a", u"the", u"\u4e2d\u6587", u"\u65e5\u672c"})
                if (const auto entry = table.find(key))
                    FUZZ_CHECK(entry->value.size() < size);
        }
    }
    return 0;
}
